/*
 * Gathers settings from JSON files into one flat map of dotted keys and reads them back by type.
 * reset() loads the files of the resources folder in name order and the override file last, and a
 * later value replaces an earlier one. The typed getters go through value(), which copies the
 * value out under the mutex, and answer a fallback, an empty result or a refusal when it does not
 * fit. A change of folder or naming in Paths shows only after another reset().
 */
#include "kit/core/Settings.h"

#include "kit/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace kit::core {

namespace {
void flatten(const QString& prefix, const QVariantMap& in, QVariantMap& out)
{
    for (auto it = in.begin(); it != in.end(); ++it) {
        // {"server": {"port": 1}} gives "server.port". Within one object "server" sorts before
        // "server.port", so the dotted spelling wins when both are there.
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
    // mergeFile() locks again, hence the recursive mutex; holding it throughout keeps other
    // threads from seeing the map half filled.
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
    // values_ is touched only once the whole file has parsed, so a damaged file changes nothing.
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
    // mergeFile() stands first so that a bad file does not keep the later ones from loading.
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

// Looser than integer(): the text "2.5" reads as 2.5, and what does not convert gives the
// fallback.
double Settings::number(const QString& key, double fallback) const
{
    QVariant v = value(key);
    bool ok = false;
    double d = v.toDouble(&ok);
    return v.isValid() && ok ? d : fallback;
}

std::optional<qint64> Settings::integer(const IntegerRange& range, QString* error) const
{
    const QVariant v = value(range.key);
    // Gives, for example: setting net.retries is 2.5; it must be a whole number from 1 to 9.
    auto refuse = [&](const QString& why) -> std::optional<qint64> {
        if (error)
            *error = QStringLiteral("setting %1 %2; it must be a whole number from %3 to %4")
                         .arg(range.key, why)
                         .arg(range.min)
                         .arg(range.max);
        return std::nullopt;
    };
    if (!v.isValid()) {
        if (range.fallback)
            return range.fallback;
        return refuse(QStringLiteral("is missing"));
    }
    qint64 n = 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        n = v.toLongLong();
        break;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        // Compared unsigned before the cast, which would turn 18446744073709551615 into -1.
        if (v.toULongLong() > static_cast<qulonglong>(range.max))
            return refuse(QStringLiteral("is %1").arg(v.toULongLong()));
        n = static_cast<qint64>(v.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        // Checked as a double first: casting one outside qint64 is undefined.
        const double d = v.toDouble();
        const QString shown = QString::number(d, 'g', QLocale::FloatingPointShortest);
        // 3.0 passes as 3 and 2.5 is refused. Infinity equals its own truncation, so it needs the
        // separate test.
        if (!std::isfinite(d) || std::trunc(d) != d)
            return refuse(QStringLiteral("is %1").arg(shown));
        // 2^63 itself is already outside qint64 while -2^63 is inside, hence >= against <.
        if (d < -9223372036854775808.0 || d >= 9223372036854775808.0 || d < static_cast<double>(range.min)
            || d > static_cast<double>(range.max))
            return refuse(QStringLiteral("is %1").arg(shown));
        n = static_cast<qint64>(d);
        break;
    }
    default:
        return refuse(QStringLiteral("is not a number"));
    }
    // Decides for doubles too, as a large limit can round in the test above: 9007199254740995
    // becomes 9007199254740996 as a double, and only here is that value refused.
    if (n < range.min || n > range.max)
        return refuse(QStringLiteral("is %1").arg(n));
    return n;
}

QStringList Settings::refusedIntegers(const QList<IntegerRange>& ranges) const
{
    QStringList refused;
    for (const IntegerRange& range : ranges) {
        QString error;
        if (!integer(range, &error))
            refused << error;
    }
    return refused;
}

// Takes only a value of type bool; the text "true" or the number 1 gives the fallback.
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
    // "hex:0aff" gives the two bytes 0A FF. The prefix is matched in lower case only.
    if (s.startsWith("hex:"))
        return QByteArray::fromHex(s.mid(4).toLatin1());
    return s.toLatin1();
}

QString Settings::path(const QString& key) const
{
    QString p = string(key);
    // An empty setting stays empty instead of turning into the resources folder.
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
