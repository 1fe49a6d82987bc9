#include "QMXLibrary/Additions/NSArrayQMXLibrary.h"

#include <QVariantHash>
#include <QVariantMap>

std::optional<QVariant> NSArrayQMXLibrary::objectWithValue(const QVariantList& array, const QVariant& value,
                                                           const QString& key)
{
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
        if (field.isValid() && field == value)
            return item;
    }
    return std::nullopt;
}
