#include "kit/ui/ShapeLayer.h"

#include <QPainter>

namespace kit::ui {

void ShapeLayer::setPath(const QPainterPath& p)
{
    if (path_ == p)
        return;
    path_ = p;
    setNeedsDisplay();
}
void ShapeLayer::setFillColor(const QColor& c)
{
    if (fill_ == c)
        return;
    fill_ = c;
    setNeedsDisplay();
}
void ShapeLayer::setStrokeColor(const QColor& c)
{
    if (stroke_ == c)
        return;
    stroke_ = c;
    setNeedsDisplay();
}
void ShapeLayer::setLineWidth(double w)
{
    if (lineWidth_ == w)
        return;
    lineWidth_ = w;
    setNeedsDisplay();
}

void ShapeLayer::drawContent(QPainter& p) const
{
    if (path_.isEmpty())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    if (fill_.isValid() && fill_.alpha() > 0)
        p.fillPath(path_, fill_);
    if (stroke_.isValid() && stroke_.alpha() > 0 && lineWidth_ > 0)
        p.strokePath(path_, QPen(stroke_, lineWidth_));
}

}  // namespace kit::ui
