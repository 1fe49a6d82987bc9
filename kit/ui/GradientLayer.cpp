/*
 * Paints a linear gradient across the bounds as they are presented at the moment, so it follows a
 * running bounds animation. The setters store a value and have the layer's own area repainted;
 * drawContent builds the gradient anew from the stored values on each paint.
 */
#include "kit/ui/GradientLayer.h"

#include <QLinearGradient>
#include <QPainter>

namespace kit::ui {

void GradientLayer::setColors(std::vector<QColor> c)
{
    colors_ = std::move(c);
    ownAreaChanged();
}
void GradientLayer::setLocations(std::vector<double> l)
{
    locations_ = std::move(l);
    ownAreaChanged();
}
void GradientLayer::setStartPoint(const QPointF& p)
{
    start_ = p;
    ownAreaChanged();
}
void GradientLayer::setEndPoint(const QPointF& p)
{
    end_ = p;
    ownAreaChanged();
}

void GradientLayer::drawContent(QPainter& p) const
{
    if (colors_.empty())
        return;
    const QRectF b = presentedBounds();
    QLinearGradient g(b.left() + start_.x() * b.width(), b.top() + start_.y() * b.height(),
                      b.left() + end_.x() * b.width(), b.top() + end_.y() * b.height());
    // Locations count only when there is exactly one per colour. Otherwise the colours are spread
    // evenly: three get 0, 0.5 and 1, and a single one gets 0, which avoids dividing by zero.
    const bool useLocations = locations_.size() == colors_.size();
    for (std::size_t i = 0; i < colors_.size(); ++i) {
        const double at = useLocations ? locations_[i] : (colors_.size() == 1 ? 0.0 : double(i) / (colors_.size() - 1));
        g.setColorAt(std::clamp(at, 0.0, 1.0), colors_[i]);
    }
    p.fillRect(b, g);
}

}  // namespace kit::ui
