#include "kit/core/Settings.h"

#include "kit/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace kit::core {

namespace {
void flatten(const QString& prefix, const QVariantMap& in, QVariantMap& out)
{
    for (auto it = in.begin(); it != in.end(); ++it) {
        QString key = prefix.isEmpty() ? it.key() : prefix + "." + it.key();
        // Nested objects become dotted keys; a key may also be written dotted.
        if (it.value().typeId() == QMetaType::QVariantMap && !it.key().startsWith('$'))
            flatten(key, it.value().toMap(), out);
        else
            out.insert(key, it.value());
    }
}
}  // namespace

Settings& Settings::shared()
{
    static Settings settings;
    return settings;
}

Settings::Settings()
{
    reset();
}

void Settings::reset()
{
    std::lock_guard lock(mutex_);
    values_.clear();
    loadDefaults(QDir(Paths::resources()).filePath("settings"));
    const QString variable = Paths::naming().settingsVariable;
    QString overrides = variable.isEmpty() ? QString() : qEnvironmentVariable(variable.toLocal8Bit().constData());
    if (!overrides.isEmpty())
        loadOverrides(overrides);
}

bool Settings::mergeFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    QVariantMap flat;
    flatten({}, doc.object().toVariantMap(), flat);
    std::lock_guard lock(mutex_);
    for (auto it = flat.begin(); it != flat.end(); ++it)
        values_.insert(it.key(), it.value());
    return true;
}

bool Settings::loadDefaults(const QString& dir)
{
    bool ok = true;
    const auto files = QDir(dir).entryInfoList({"*.json"}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files)
        ok = mergeFile(info.absoluteFilePath()) && ok;
    return ok;
}

bool Settings::loadOverrides(const QString& file)
{
    return mergeFile(file);
}

QVariant Settings::value(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return values_.value(key);
}

bool Settings::contains(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

QString Settings::string(const QString& key) const
{
    QVariant v = value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString("");
}

double Settings::number(const QString& key, double fallback) const
{
    QVariant v = value(key);
    bool ok = false;
    double d = v.toDouble(&ok);
    return v.isValid() && ok ? d : fallback;
}

bool Settings::boolean(const QString& key, bool fallback) const
{
    QVariant v = value(key);
    return v.typeId() == QMetaType::Bool ? v.toBool() : fallback;
}

QStringList Settings::strings(const QString& key) const
{
    QStringList out;
    for (const auto& item : value(key).toList())
        out << item.toString();
    return out;
}

QByteArray Settings::bytes(const QString& key) const
{
    QString s = string(key);
    if (s.startsWith("hex:"))
        return QByteArray::fromHex(s.mid(4).toLatin1());
    return s.toLatin1();
}

QString Settings::path(const QString& key) const
{
    QString p = string(key);
    if (p.isEmpty() || QFileInfo(p).isAbsolute())
        return p;
    return QDir(Paths::resources()).filePath(p);
}

void Settings::set(const QString& key, const QVariant& v)
{
    std::lock_guard lock(mutex_);
    values_.insert(key, v);
}

void Settings::remove(const QString& key)
{
    std::lock_guard lock(mutex_);
    values_.remove(key);
}

}  // namespace kit::core
