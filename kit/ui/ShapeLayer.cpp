/*
 * Paints a vector path with a fill and a stroke, where the stroke may cover just a part of the
 * path's length. Setters ask for a repaint when a value really changes, and drawing fills the
 * whole path first, then strokes the chosen part over it.
 */
#include "kit/ui/ShapeLayer.h"

#include <QPainter>

#include <algorithm>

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

void ShapeLayer::setStrokeStart(double v)
{
    // Clamped before the comparison, so 1.5 on a value already at 1 causes no repaint.
    // pointAtPercent also needs values from 0 to 1.
    v = std::clamp(v, 0.0, 1.0);
    if (strokeStart_ == v)
        return;
    strokeStart_ = v;
    setNeedsDisplay();
}
void ShapeLayer::setStrokeEnd(double v)
{
    v = std::clamp(v, 0.0, 1.0);
    if (strokeEnd_ == v)
        return;
    strokeEnd_ = v;
    setNeedsDisplay();
}

QPainterPath ShapeLayer::strokedPath() const
{
    // A full stroke uses the path itself, with its exact curves.
    if (strokeStart_ <= 0 && strokeEnd_ >= 1)
        return path_;
    QPainterPath part;
    if (strokeEnd_ <= strokeStart_ || path_.isEmpty())
        return part;
    // Sampled along the length; fine enough for rings and lines on screen.
    constexpr int kSteps = 256;
    const double span = strokeEnd_ - strokeStart_;
    // The sample count follows the span: 0.25 to 0.75 gives 128 line segments. At least one is
    // drawn, however short the part.
    const int steps = std::max(1, static_cast<int>(kSteps * span));
    part.moveTo(path_.pointAtPercent(strokeStart_));
    for (int i = 1; i <= steps; ++i)
        part.lineTo(path_.pointAtPercent(strokeStart_ + span * i / steps));
    return part;
}

void ShapeLayer::drawContent(QPainter& p) const
{
    if (path_.isEmpty())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    if (fill_.isValid() && fill_.alpha() > 0)
        p.fillPath(path_, fill_);
    // A default QColor is invalid, so nothing is stroked until a colour is set.
    if (stroke_.isValid() && stroke_.alpha() > 0 && lineWidth_ > 0)
        p.strokePath(strokedPath(), QPen(stroke_, lineWidth_));
}

}  // namespace kit::ui
