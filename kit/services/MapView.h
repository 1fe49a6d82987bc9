#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/services/MapAnnotation.h"
#include "kit/services/MapViewDelegate.h"
#include "kit/services/PinAnnotationView.h"
#include "kit/ui/View.h"

#include <QPointF>

#include <memory>
#include <optional>
#include <vector>

namespace kit::services {

// A region of the map: its centre and its extent in degrees.
struct MapRegion {
    Coordinate center;
    double latitudeDelta = 1;
    double longitudeDelta = 1;
};

// A map drawn by us without tiles: a graticule over the region, the pins
// of the annotations at their places and their titles beside them. Places
// map linearly onto the bounds (latitude up).
class MapView : public ui::View {
public:
    explicit MapView(const QRectF& frame = QRectF());
    ~MapView() override;
    QString className() const override { return QStringLiteral("MapView"); }

    void setDelegate(MapViewDelegate* d) { delegate_ = d ? d->mapDelegateWeakPtr() : nullptr; }
    MapViewDelegate* delegate() const { return delegate_.get(); }

    // Asks the delegate for the annotation's view and places it.
    void addAnnotation(std::shared_ptr<const MapAnnotation> annotation);
    const std::vector<std::shared_ptr<const MapAnnotation>>& annotations() const { return annotations_; }
    // The pin showing an annotation, nullptr when it has none.
    PinAnnotationView* viewForAnnotation(const MapAnnotation* annotation) const;

    const MapRegion& region() const { return region_; }
    // A region without positive, finite extents, or with a centre off the
    // earth, is refused (false).
    bool setRegion(const MapRegion& region, bool animated);
    bool regionChangeWasAnimated() const { return regionAnimated_; }

    // Where a place falls in the map's bounds.
    QPointF pointForCoordinate(const Coordinate& c) const;

    void layoutSubviews() override;
    void draw(QPainter& painter, const QRectF& bounds) const override;

private:
    void placePin(PinAnnotationView& pin) const;

    core::WeakPtr<MapViewDelegate> delegate_;
    std::vector<std::shared_ptr<const MapAnnotation>> annotations_;
    std::vector<core::WeakPtr<ui::View>> pins_;
    MapRegion region_;
    bool regionAnimated_ = false;
};

}  // namespace kit::services
