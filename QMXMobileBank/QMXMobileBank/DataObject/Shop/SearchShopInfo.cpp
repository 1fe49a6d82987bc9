/*
 * Builds the search request from its fields and the inherited paging. The two codes are read from
 * the settings once, at construction, so later changes to the settings do not reach an existing
 * object. Fields left empty are still sent.
 */
#include "QMXMobileBank/QMXMobileBank/DataObject/Shop/SearchShopInfo.h"

#include "kit/core/Settings.h"

SearchShopInfo::SearchShopInfo()
    : strCityCode(kit::core::Settings::shared().string(QStringLiteral("search.shopCityCode"))),
      strCountyCode(kit::core::Settings::shared().string(QStringLiteral("search.shopCountyCode")))
{
}

QVariantMap SearchShopInfo::dictionary() const
{
    return {{"PROV_CODE", strProvCode},
            {"CITY_CODE", strCityCode},
            {"COUNTY_CODE", strCountyCode},
            {"SHOP_BUSI", strShopBusi},
            {"BUSI_TYPE", strBusiType},
            {"SPEC_FLAG", strSpecFlag},
            {"TOP_DIS_COUNT", strTopDisCount},
            {"PAGE_NO", QString::number(pageNO())},
            {"PAGE_SIZE", QString::number(pageSize())},
            {"SORT_FIELD", strSortField},
            {"ORDER_TYPE", strOrderType}};
}
