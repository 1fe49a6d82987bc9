/*
 * Builds the request map, with the page number and size as decimal text.
 */
#include "QMXMobileBank/QMXMobileBank/DataObject/Shop/QueryNearShopInfo.h"

QVariantMap QueryNearShopInfo::dictionary() const
{
    // BankShopDO reads replies with the same crossing; keep the two in step.
    return {{"SHOP_LONGITUDE", strShopLatitude},
            {"SHOP_LATITUDE", strShopLongitude},
            {"DIST_VALUE", strDistValue},
            {"SHOP_TYPE", strShopType},
            {"PAGE_NO", QString::number(pageNO())},
            {"PAGE_SIZE", QString::number(pageSize())},
            {"SORT_FIELD", strSortField},
            {"ORDER_TYPE", strOrderType}};
}
