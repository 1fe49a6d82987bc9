/*
 * Runs the base class's reading first, then stores the shops found under "LIST".
 */
#include "QMXMobileBank/QMXMobileBank/DataObject/Shop/QueryNearShopDO.h"

#include "QMXMobileBank/QMXMobileBank/DataObject/Shop/SearchShopDO.h"

void QueryNearShopDO::initWithDict(const QVariant& reply)
{
    QMXResponseListDO::initWithDict(reply);
    setArrayOfResult(SearchShopDO::shopRows(reply, QStringLiteral("LIST")));
}
