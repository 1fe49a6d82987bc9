#pragma once

#include "kit/services/PositionSource.h"

#include <QString>

namespace kit::services {

// Something the map shows at a place: a coordinate, a title and a subtitle.
class MapAnnotation {
public:
    virtual ~MapAnnotation() = default;
    virtual Coordinate coordinate() const = 0;
    virtual QString title() const { return {}; }
    virtual QString subtitle() const { return {}; }
};

}  // namespace kit::services
