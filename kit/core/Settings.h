#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <mutex>
#include <optional>

namespace kit::core {

// The implementation's settings: server bases, keys, IVs, certificate paths,
// texts. Defaults come from every *.json file in resources/settings (merged in
// name order); a file named by the application's settings variable (see
// Paths::Naming), or given to loadOverrides(), overrides them. Keys are dotted
// names ("server.productionBase").
class Settings {
public:
    static Settings& shared();

    QVariant value(const QString& key) const;
    bool contains(const QString& key) const;
    // "" when absent or not a text.
    QString string(const QString& key) const;
    double number(const QString& key, double fallback = 0) const;

    // A whole-number setting and the values it may take. Without a fallback
    // the setting must be present.
    struct IntegerRange {
        QString key;
        qint64 min = 0;
        qint64 max = 0;
        std::optional<qint64> fallback;
    };
    // The one reader of whole-number settings: the value when it is a number
    // without fraction inside [min, max], the fallback when absent. Anything
    // else (a text, a fraction, 1e300, out of range) is refused: none, and
    // *error (when given) names the setting, its value and the range.
    std::optional<qint64> integer(const IntegerRange& range, QString* error = nullptr) const;
    // Start-up check of a program's whole-number settings: one message per
    // refused setting, none when all of them are good.
    QStringList refusedIntegers(const QList<IntegerRange>& ranges) const;
    bool boolean(const QString& key, bool fallback = false) const;
    QStringList strings(const QString& key) const;
    // Bytes: "hex:0011..." gives the hex digits' bytes, any other text its Latin-1 bytes.
    QByteArray bytes(const QString& key) const;
    // A path setting; relative paths are taken from the resources folder.
    QString path(const QString& key) const;

    // Tests and the start-up code only.
    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    bool loadDefaults(const QString& dir);
    bool loadOverrides(const QString& file);
    void reset();  // back to the defaults of the resources folder

private:
    Settings();
    bool mergeFile(const QString& file);
    mutable std::recursive_mutex mutex_;
    QVariantMap values_;
};

}  // namespace kit::core
