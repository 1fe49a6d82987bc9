/*
 * Reads an entry's "name" and "func" into two texts, and writes them out under other keys,
 * "_strItemName" and "_strJSFunc", so toDict()'s result cannot be fed back to the constructor.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXActiveMenuItem.h"

#include <QVariantMap>

QMXActiveMenuItem::QMXActiveMenuItem(const QVariant& dict)
{
    const QVariantMap d = dict.typeId() == QMetaType::QVariantMap ? dict.toMap() : QVariantMap();
    strItemName_ = getValue(d.value(QStringLiteral("name")));
    strJSFunc_ = getValue(d.value(QStringLiteral("func")));
}

QVariantMap QMXActiveMenuItem::toDict() const
{
    QVariantMap dict;
    putField(dict, QStringLiteral("_strItemName"), strItemName_);
    putField(dict, QStringLiteral("_strJSFunc"), strJSFunc_);
    return dict;
}
