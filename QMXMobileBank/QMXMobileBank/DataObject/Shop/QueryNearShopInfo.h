#pragma once

#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXRequestListInfo.h"

// The page-request body for the shops near a position; the coordinates go
// out crossed ("SHOP_LONGITUDE" carries the latitude and back).
class QueryNearShopInfo : public QMXRequestListInfo {
public:
    QVariantMap dictionary() const override;

    QString strShopLongitude, strShopLatitude, strDistValue, strShopType, strSortField, strOrderType;
};
