#pragma once

#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXRequestListInfo.h"

// The page-request body for the shops of a region (upper-case keys); the
// city and county codes start from the settings.
class SearchShopInfo : public QMXRequestListInfo {
public:
    SearchShopInfo();
    QVariantMap dictionary() const override;

    QString strProvCode, strCityCode, strCountyCode, strShopBusi, strBusiType, strSpecFlag, strTopDisCount, strSortField,
        strOrderType;
};
