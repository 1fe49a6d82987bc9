#pragma once

#include "kit/services/ContactsSource.h"

#include <QByteArray>
#include <QString>

namespace kit::services {

// Contacts of a vCard file (versions 2.1 to 4.0): the structured name (N) and
// every TEL value of each card. Lines that do not parse are skipped; a file
// that is missing, unreadable or larger than kMaxBytes gives no contacts.
class VCardContactsSource final : public ContactsSource {
public:
    static constexpr qint64 kMaxBytes = 8ll * 1024 * 1024;

    explicit VCardContactsSource(QString path) : path_(std::move(path)) {}
    std::vector<Contact> contacts() const override;

    static std::vector<Contact> parse(const QByteArray& text);

private:
    QString path_;
};

}  // namespace kit::services
