#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Map/QMXPlaceMark.h"
#include "kit/services/MapViewDelegate.h"

#include <memory>

namespace kit::services {
class MapView;
}
class QMXBarButton;

// One place on the map with the user's own position, and driving
// directions from there in the public web map.
class QMXMapViewController : public QMXBaseViewController, public kit::services::MapViewDelegate {
public:
    static constexpr double kSpanDegrees = 0.05;
    static constexpr const char* kAnnotationIdentifier = "myAnnotation";

    QMXMapViewController();
    ~QMXMapViewController() override;
    QString className() const override { return QStringLiteral("QMXMapViewController"); }

    const std::shared_ptr<QMXPlaceMark>& placeMark() const { return placeMark_; }
    void setPlaceMark(std::shared_ptr<QMXPlaceMark> p) { placeMark_ = std::move(p); }
    kit::services::MapView* mapView() const { return mapView_; }
    const std::shared_ptr<QMXPlaceMark>& userPlaceMark() const { return userPlace_; }

    void viewDidLoad() override;
    std::unique_ptr<kit::services::PinAnnotationView> viewForAnnotation(
        kit::services::MapView& map, const std::shared_ptr<const kit::services::MapAnnotation>& annotation) override;
    // The directions: the URL it opened, none when nothing was opened.
    std::optional<QString> rightBarButtonPressed();
    // The directions URL from the location record to the place.
    static QString directionsURL(const QVariantMap& record, const kit::services::Coordinate& destination);

private:
    void directionsTapped(QMXBarButton&);

    std::shared_ptr<QMXPlaceMark> placeMark_;
    std::shared_ptr<QMXPlaceMark> userPlace_;
    kit::services::MapView* mapView_ = nullptr;
    kit::core::WeakPtrFactory<QMXMapViewController> weakFactory_{this};
};
