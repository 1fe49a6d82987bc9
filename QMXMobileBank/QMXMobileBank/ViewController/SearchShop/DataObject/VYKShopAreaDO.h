#pragma once

#include <QString>

#include <optional>
#include <vector>

// One area of the merchant search's area list, or one of its sub-areas.
struct VYKShopAreaDO {
    static constexpr const char* kAllDistrictsName = "全部区县";

    QString nameCNString;
    QString nameENString;
    std::optional<QString> idString;
    std::vector<VYKShopAreaDO> subAreas;
};
