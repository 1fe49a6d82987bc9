/*
 * Keeps a key-value store in memory, loaded from a JSON file when the object is made and written
 * back only by synchronize(). toJson() and fromJson() carry the values across, tagging types that
 * JSON lacks. The typed getters copy a value out through object() under the instance's mutex and
 * convert it after the lock is released. standard() makes the shared instance on first use under a
 * second mutex, and resetStandard() drops it so that the next call opens the file under the
 * current home.
 */
#include "kit/core/UserDefaults.h"

#include "kit/core/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace kit::core {

namespace {

// Bytes and dates have no JSON form of their own: they are tagged objects.
const QString kBytesTag = QStringLiteral("$bytes");
const QString kDateTag = QStringLiteral("$date");

QJsonValue toJson(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QByteArray:
        // Bytes 01 02 03 become {"$bytes": "AQID"}.
        return QJsonObject{{kBytesTag, QString::fromLatin1(v.toByteArray().toBase64())}};
    case QMetaType::QDateTime:
        // Stored in UTC, so the moment stays the same whatever the time zone at reading.
        return QJsonObject{{kDateTag, v.toDateTime().toUTC().toString(Qt::ISODateWithMs)}};
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray a;
        for (const auto& item : v.toList())
            a.append(toJson(item));
        return a;
    }
    case QMetaType::QVariantMap: {
        QJsonObject o;
        const auto map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            o.insert(it.key(), toJson(it.value()));
        return o;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    default:
        // Types with no case above are written as null and read back as an invalid value.
        return QJsonValue::Null;
    }
}

QVariant fromJson(const QJsonValue& j)
{
    switch (j.type()) {
    case QJsonValue::Bool:
        return j.toBool();
    case QJsonValue::String:
        return j.toString();
    case QJsonValue::Double: {
        // Qt keeps integers of 64 bits exact; through a double they would
        // lose their low digits past 2^53.
        QVariant exact = j.toVariant();
        if (exact.typeId() == QMetaType::LongLong)
            return exact;
        // The range first: casting a double outside qint64 is undefined.
        double d = j.toDouble();
        // 9.0e15 lies below 2^53, so whole numbers in this range are exact: 3.0 comes back as the
        // integer 3, while 2.5 stays a double.
        if (std::abs(d) < 9.0e15 && d == std::trunc(d))
            return static_cast<qint64>(d);
        return d;
    }
    case QJsonValue::Array: {
        QVariantList list;
        for (const auto& item : j.toArray())
            list.append(fromJson(item));
        return list;
    }
    case QJsonValue::Object: {
        QJsonObject o = j.toObject();
        // Only a sole key holding a text counts as a tag; {"$bytes": 5}, or a tag beside another
        // key, stays a map.
        if (o.size() == 1 && o.contains(kBytesTag) && o.value(kBytesTag).isString())
            return QByteArray::fromBase64(o.value(kBytesTag).toString().toLatin1());
        if (o.size() == 1 && o.contains(kDateTag) && o.value(kDateTag).isString())
            return QDateTime::fromString(o.value(kDateTag).toString(), Qt::ISODateWithMs);
        QVariantMap map;
        for (auto it = o.begin(); it != o.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    default:
        return {};
    }
}

std::mutex standardMutex;
std::unique_ptr<UserDefaults> standardDefaults;

}  // namespace

// The reference is good until resetStandard(), which Paths::setHome() and setNaming() call, so it
// must not be kept across them. Paths takes its own lock in here, after this one.
UserDefaults& UserDefaults::standard()
{
    std::lock_guard lock(standardMutex);
    if (!standardDefaults) {
        QString dir = QDir(Paths::library()).filePath("Preferences");
        QDir().mkpath(dir);
        standardDefaults = std::make_unique<UserDefaults>(QDir(dir).filePath("defaults.json"));
    }
    return *standardDefaults;
}

void UserDefaults::resetStandard()
{
    std::lock_guard lock(standardMutex);
    standardDefaults.reset();
}

UserDefaults::UserDefaults(QString filePath) : path_(std::move(filePath))
{
    reload();
}

void UserDefaults::reload()
{
    std::lock_guard lock(mutex_);
    // Cleared first: unsaved changes are lost, and a missing file leaves the store empty.
    values_.clear();
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // A damaged file reads as empty defaults rather than failing the start.
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return;
    values_ = fromJson(doc.object()).toMap();
}

QVariant UserDefaults::object(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return values_.value(key);
}

bool UserDefaults::contains(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

QString UserDefaults::string(const QString& key) const
{
    QVariant v = object(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

bool UserDefaults::boolValue(const QString& key) const
{
    QVariant v = object(key);
    // QVariant's own conversion takes a text such as "no" for true, so texts are read here: "YES",
    // "true" and "12" are true, "no" and "0" are false.
    if (v.typeId() == QMetaType::QString)
        return v.toString().toLower() == "yes" || v.toString().toLower() == "true" || v.toString().toLongLong() != 0;
    return v.isValid() && v.toBool();
}

qint64 UserDefaults::integer(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::Double) {
        // Qt's conversion casts without a range check; a hostile file may hold 1e300.
        const double d = v.toDouble();
        // 9.0e18 stays below 2^63, about 9.22e18, so the rounded value fits: 2.6 gives 3, while
        // 1e300 or infinity gives 0.
        return std::isfinite(d) && std::abs(d) < 9.0e18 ? qRound64(d) : 0;
    }
    return v.toLongLong();
}

double UserDefaults::doubleValue(const QString& key) const
{
    return object(key).toDouble();
}

QVariantList UserDefaults::array(const QString& key) const
{
    QVariant v = object(key);
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

QVariantMap UserDefaults::dictionary(const QString& key) const
{
    QVariant v = object(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

void UserDefaults::set(const QString& key, const QVariant& value)
{
    std::lock_guard lock(mutex_);
    // An invalid value means removal, which remove() relies on. The file stays as it is until
    // synchronize().
    if (!value.isValid())
        values_.remove(key);
    else
        values_.insert(key, value);
}

void UserDefaults::remove(const QString& key)
{
    set(key, QVariant());
}

bool UserDefaults::synchronize()
{
    // Held through the write, so the file shows one state of the map.
    std::lock_guard lock(mutex_);
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // QSaveFile writes to a temporary file and replaces the old one only in commit(), so the early
    // returns leave the old file as it was.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Owner only, and set before any data is written.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray data = QJsonDocument(toJson(values_).toObject()).toJson(QJsonDocument::Indented);
    if (f.write(data) != data.size())
        return false;
    return f.commit();
}

}  // namespace kit::core
