/*
 * Reads the base part of a reply, then stores its shop rows.
 */
#include "QMXMobileBank/QMXMobileBank/DataObject/Shop/SearchShopDO.h"

#include "QMXMobileBank/QMXMobileBank/DataObject/Shop/BankShopDO.h"

// A missing key or a value that is no list gives an empty result; entries that are not maps are
// skipped.
QVariantList SearchShopDO::shopRows(const QVariant& reply, const QString& key)
{
    QVariantList rows;
    for (const QVariant& row : reply.toMap().value(key).toList())
        if (row.typeId() == QMetaType::QVariantMap)
            rows << QVariant::fromValue(BankShopDO::initWithDict(row.toMap()));
    return rows;
}

void SearchShopDO::initWithDict(const QVariant& reply)
{
    QMXResponseListDO::initWithDict(reply);
    setArrayOfResult(shopRows(reply, QStringLiteral("rows")));
}
