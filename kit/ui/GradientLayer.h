#pragma once

#include "kit/ui/Layer.h"

#include <vector>

namespace kit::ui {

// A linear gradient over the bounds from startPoint to endPoint (unit
// coordinates; default top centre to bottom centre), colours evenly spaced
// unless locations are given.
class GradientLayer : public Layer {
public:
    const std::vector<QColor>& colors() const { return colors_; }
    void setColors(std::vector<QColor> c);
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> l);
    QPointF startPoint() const { return start_; }
    void setStartPoint(const QPointF& p);
    QPointF endPoint() const { return end_; }
    void setEndPoint(const QPointF& p);
    void drawContent(QPainter& painter) const override;

private:
    std::vector<QColor> colors_;
    std::vector<double> locations_;
    QPointF start_{0.5, 0};
    QPointF end_{0.5, 1};
};

}  // namespace kit::ui
