/*
 * Finds the first list element whose field matches a value, reading maps and hashes by key and
 * QObjects by property. objectWithValue fetches the field and sameValue decides, checking the
 * types before it compares the contents.
 */
#include "QMXLibrary/Additions/NSArrayQMXLibrary.h"

#include <QVariantHash>
#include <QVariantMap>

namespace {

bool isNumber(int typeId)
{
    // Bool is not listed, so true does not match the number 1.
    switch (typeId) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool NSArrayQMXLibrary::sameValue(const QVariant& a, const QVariant& b)
{
    // An invalid value matches nothing, not even another invalid one, so a record that lacks the
    // key is never a match.
    if (!a.isValid() || !b.isValid())
        return false;
    if (a.typeId() != b.typeId() && !(isNumber(a.typeId()) && isNumber(b.typeId())))
        return false;
    return a == b;
}

std::optional<QVariant> NSArrayQMXLibrary::objectWithValue(const QVariantList& array, const QVariant& value,
                                                           const QString& key)
{
    // Elements that are neither map, hash nor object are passed over.
    for (const QVariant& item : array) {
        QVariant field;
        if (item.typeId() == QMetaType::QVariantMap)
            field = item.toMap().value(key);
        else if (item.typeId() == QMetaType::QVariantHash)
            field = item.toHash().value(key);
        else if (auto* object = item.value<QObject*>())
            field = object->property(key.toUtf8().constData());
        else
            continue;
        if (sameValue(field, value))
            return item;
    }
    return std::nullopt;
}
