#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <mutex>

namespace kit::core {

// The application's key-value store: one JSON file whose values keep their
// kind (text, number, bool, list, dictionary, bytes, date). Changes stay in
// memory until synchronize(), which replaces the file atomically.
class UserDefaults {
public:
    // Library/Preferences/defaults.json under the current home.
    static UserDefaults& standard();
    static void resetStandard();

    explicit UserDefaults(QString filePath);

    // Invalid QVariant when absent.
    QVariant object(const QString& key) const;
    bool contains(const QString& key) const;
    // A null QString unless the value is a text.
    QString string(const QString& key) const;
    bool boolValue(const QString& key) const;
    qint64 integer(const QString& key) const;
    double doubleValue(const QString& key) const;
    QVariantList array(const QString& key) const;
    QVariantMap dictionary(const QString& key) const;

    // An invalid QVariant removes the key.
    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    bool synchronize();
    void reload();

    QString filePath() const { return path_; }

private:
    QString path_;
    mutable std::recursive_mutex mutex_;
    QVariantMap values_;
};

}  // namespace kit::core
