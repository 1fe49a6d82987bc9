#pragma once

#include <QString>
#include <QVariant>

// The picker a page asks for (command 09); dates are texts in `formate`.
class VYKDatePickerDO {
public:
    static constexpr const char* kDefaultFormat = "yyyy-MM-dd";

    VYKDatePickerDO() = default;
    // Anything but a dictionary reads as one without keys.
    explicit VYKDatePickerDO(const QVariant& dict) { initWithDict(dict); }
    void initWithDict(const QVariant& dict);

    const QString& eid() const { return eid_; }
    const QString& text() const { return text_; }
    const QString& formate() const { return formate_; }
    const QString& min() const { return min_; }
    const QString& max() const { return max_; }
    const QString& callback() const { return callback_; }

private:
    QString eid_;
    QString text_;
    QString formate_ = QString::fromLatin1(kDefaultFormat);
    QString min_;
    QString max_;
    QString callback_;
};
