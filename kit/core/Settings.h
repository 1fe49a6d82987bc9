#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <mutex>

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
