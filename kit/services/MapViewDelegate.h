#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/services/PinAnnotationView.h"

#include <memory>

namespace kit::services {

class MapAnnotation;
class MapView;

// Not owned by the map; a delegate that is gone gives default pins.
class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // The view for an annotation; nullptr: the map's own (a red pin).
    virtual std::unique_ptr<PinAnnotationView> viewForAnnotation(MapView&, const std::shared_ptr<const MapAnnotation>&)
    {
        return nullptr;
    }
    core::WeakPtr<MapViewDelegate> mapDelegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    core::WeakPtrFactory<MapViewDelegate> weakFactory_{this};
};

}  // namespace kit::services
