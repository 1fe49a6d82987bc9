#include "QMXLibrary/Additions/QMXJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

#include <cmath>
#include <limits>

namespace {

// Replies repeat the same few keys in every row: each distinct key is made
// once and shared by every map that holds it, so a reply costs far fewer
// allocations to build and to free.
class KeyPool {
public:
    QString shared(QString key)
    {
        auto it = keys_.constFind(key);
        if (it != keys_.constEnd())
            return *it;
        if (keys_.size() < kMaxKeys)
            keys_.insert(key);
        return key;
    }

private:
    static constexpr qsizetype kMaxKeys = 4096;
    QSet<QString> keys_;
};

QVariant arrayToVariant(const QJsonArray& a, KeyPool& keys);
QVariant objectToVariant(const QJsonObject& o, KeyPool& keys);

// A QJsonValue, or the reference an iterator hands out (read in place,
// without a value made of it first).
template <typename Value>
QVariant toVariant(const Value& v, KeyPool& keys)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return QVariant::fromValue(nullptr);
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double: {
        // Qt keeps integers that fit in 64 bits exact; others are doubles.
        QVariant n = v.toVariant();
        if (n.typeId() == QMetaType::LongLong)
            return n;
        return v.toDouble();
    }
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Array:
        return arrayToVariant(v.toArray(), keys);
    case QJsonValue::Object:
        return objectToVariant(v.toObject(), keys);
    default:
        return {};
    }
}

QVariant arrayToVariant(const QJsonArray& a, KeyPool& keys)
{
    QVariantList list;
    list.reserve(a.size());
    for (auto it = a.constBegin(); it != a.constEnd(); ++it)
        list.append(toVariant(*it, keys));
    return list;
}

QVariant objectToVariant(const QJsonObject& o, KeyPool& keys)
{
    QVariantMap map;
    // Qt hands the keys out sorted, so each goes in at the end.
    for (auto it = o.constBegin(); it != o.constEnd(); ++it)
        map.insert(map.cend(), keys.shared(it.key()), toVariant(it.value(), keys));
    return map;
}

QVariant toVariant(const QJsonValue& v)
{
    KeyPool keys;
    return toVariant(v, keys);
}

std::optional<QJsonValue> toJson(const QVariant& v, int depth)
{
    if (depth > 512)
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Nullptr:
        return QJsonValue(QJsonValue::Null);
    case QMetaType::Bool:
        return QJsonValue(v.toBool());
    case QMetaType::QString:
        return QJsonValue(v.toString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QJsonValue(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        qulonglong u = v.toULongLong();
        if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return QJsonValue(static_cast<double>(u));
        return QJsonValue(static_cast<qint64>(u));
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        return QJsonValue(d);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray a;
        for (const auto& item : v.toList()) {
            auto j = toJson(item, depth + 1);
            if (!j)
                return std::nullopt;
            a.append(*j);
        }
        return QJsonValue(a);
    }
    case QMetaType::QVariantMap: {
        QJsonObject o;
        const QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            auto j = toJson(it.value(), depth + 1);
            if (!j)
                return std::nullopt;
            o.insert(it.key(), *j);
        }
        return QJsonValue(o);
    }
    default:
        return std::nullopt;
    }
}

QVariant parse(const QByteArray& utf8, bool allowFragments)
{
    QJsonParseError err{};
    if (!allowFragments) {
        QJsonDocument doc = QJsonDocument::fromJson(utf8, &err);
        if (err.error != QJsonParseError::NoError || doc.isNull())
            return {};
        KeyPool keys;
        return doc.isObject() ? objectToVariant(doc.object(), keys) : arrayToVariant(doc.array(), keys);
    }
    // Qt reads only documents; a bare value is read as the single item of a list.
    QByteArray wrapped;
    wrapped.reserve(utf8.size() + 2);
    wrapped.append('[').append(utf8).append('\n').append(']');
    QJsonDocument doc = QJsonDocument::fromJson(wrapped, &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return {};
    return toVariant(doc.array().at(0));
}

}  // namespace

QVariant QMXJSON::JSONValue(const QString& text)
{
    if (text.isEmpty() || text.size() > kMaxInput || !text.contains(':'))
        return {};
    return parse(text.toUtf8(), false);
}

QVariant QMXJSON::JSONValue(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxInput)
        return {};
    // Qt's reader refuses bytes that are not UTF-8, so the colon test can
    // look at the bytes themselves.
    if (!bytes.contains(':'))
        return {};
    return parse(bytes, true);
}

std::optional<QString> QMXJSON::JSONRepresentation(const QVariant& value)
{
    auto t = value.typeId();
    if (t != QMetaType::QVariantMap && t != QMetaType::QVariantList && t != QMetaType::QStringList)
        return std::nullopt;
    auto j = toJson(value, 0);
    if (!j)
        return std::nullopt;
    QJsonDocument doc = j->isObject() ? QJsonDocument(j->toObject()) : QJsonDocument(j->toArray());
    return QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
}
