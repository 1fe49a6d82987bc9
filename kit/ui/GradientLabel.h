#pragma once

#include "kit/ui/Label.h"

#include <vector>

namespace kit::ui {

// A label whose glyphs are filled with a linear gradient over its bounds
// from startPoint to endPoint (unit coordinates), the colours evenly spaced;
// without colours it draws as a plain label.
class GradientLabel : public Label {
public:
    using Label::Label;
    QString className() const override { return QStringLiteral("GradientLabel"); }

    const std::vector<QColor>& colors() const { return colors_; }
    void setColors(std::vector<QColor> c);
    QPointF startPoint() const { return start_; }
    void setStartPoint(const QPointF& p);
    QPointF endPoint() const { return end_; }
    void setEndPoint(const QPointF& p);

    void draw(QPainter& painter, const QRectF& bounds) const override;

private:
    std::vector<QColor> colors_;
    QPointF start_{0, 0.5};
    QPointF end_{1, 0.5};
};

}  // namespace kit::ui
