#pragma once

#include "kit/ui/View.h"

#include <QString>

#include <memory>

namespace kit::services {

class MapAnnotation;

// The pin drawn for an annotation: its point is the bottom of the needle,
// which the map puts on the annotation's place.
class PinAnnotationView : public ui::View {
public:
    enum class PinColor { Red, Green, Purple };
    static constexpr double kWidth = 16;
    static constexpr double kHeight = 28;
    // How far above its place a dropping pin starts, and how long it falls.
    static constexpr double kDropHeight = 60;
    static constexpr double kDropSeconds = 0.3;

    PinAnnotationView(std::shared_ptr<const MapAnnotation> annotation, QString reuseIdentifier);
    QString className() const override { return QStringLiteral("PinAnnotationView"); }

    const std::shared_ptr<const MapAnnotation>& annotation() const { return annotation_; }
    const QString& reuseIdentifier() const { return reuseIdentifier_; }
    PinColor pinColor() const { return pinColor_; }
    void setPinColor(PinColor c);
    bool animatesDrop() const { return animatesDrop_; }
    void setAnimatesDrop(bool a) { animatesDrop_ = a; }

    void draw(QPainter& painter, const QRectF& bounds) const override;

private:
    std::shared_ptr<const MapAnnotation> annotation_;
    QString reuseIdentifier_;
    PinColor pinColor_ = PinColor::Red;
    bool animatesDrop_ = false;
};

}  // namespace kit::services
