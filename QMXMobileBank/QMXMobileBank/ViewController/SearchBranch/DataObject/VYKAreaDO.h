#pragma once

#include <QString>

#include <optional>
#include <vector>

// One node of the branch area tree: a province, a city or a county.
struct VYKAreaDO {
    static constexpr const char* kAllCountiesName = "全部区县";

    std::optional<QString> idString;
    QString nameCNString;
    // Only on the made-up "全部区县" entry: the empty text.
    std::optional<QString> nameENString;
    std::vector<VYKAreaDO> subAreas;
};
