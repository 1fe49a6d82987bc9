/*
 * Holds the process-wide address book and starts it with a source driven by the settings. That
 * source keeps no state: it looks up the setting and builds a vCard source on each call, so a
 * changed setting counts from the next call.
 */
#include "kit/services/ContactsSource.h"

#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/services/VCardContactsSource.h"

#include <QDir>

namespace kit::services {

namespace {
class SettingsContactsSource final : public ContactsSource {
public:
    std::vector<Contact> contacts() const override
    {
        const QString name = kit::core::Settings::shared().string(QStringLiteral("contacts.vcardFile"));
        if (name.isEmpty())
            return {};
        return VCardContactsSource(QDir(kit::core::Paths::documents()).absoluteFilePath(name)).contacts();
    }
};

std::unique_ptr<ContactsSource>& slot()
{
    static std::unique_ptr<ContactsSource> source = std::make_unique<SettingsContactsSource>();
    return source;
}
}  // namespace

ContactsSource& ContactsSource::shared()
{
    return *slot();
}

void ContactsSource::setShared(std::unique_ptr<ContactsSource> source)
{
    // The old source is destroyed here, so references obtained earlier from shared() no longer
    // hold.
    slot() = source ? std::move(source) : std::make_unique<SettingsContactsSource>();
}

}  // namespace kit::services
