#pragma once

namespace kit::ui {

// A row of a section.
struct IndexPath {
    int section = 0;
    int row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

}  // namespace kit::ui
