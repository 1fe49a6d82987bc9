/*
 * Draws a label whose glyphs are filled with a linear gradient, by way of an off-screen image;
 * without colours it draws as a plain label.
 */
#include "kit/ui/GradientLabel.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit::ui {

void GradientLabel::setColors(std::vector<QColor> c)
{
    colors_ = std::move(c);
    setNeedsDisplay();
}

void GradientLabel::setStartPoint(const QPointF& p)
{
    start_ = p;
    setNeedsDisplay();
}

void GradientLabel::setEndPoint(const QPointF& p)
{
    end_ = p;
    setNeedsDisplay();
}

void GradientLabel::draw(QPainter& painter, const QRectF& b) const
{
    if (colors_.empty() || b.isEmpty()) {
        Label::draw(painter, b);
        return;
    }
    // The text as a mask at the painter's scale, then the gradient kept only
    // where the glyphs are.
    const QTransform& t = painter.worldTransform();
    // The length of the transformed x axis: at 2, a 100 by 50 label gets a 200 by 100 mask.
    const double scale = std::clamp(std::hypot(t.m11(), t.m12()), 1.0, 4.0);
    QImage mask(QSize(int(std::ceil(b.width() * scale)), int(std::ceil(b.height() * scale))),
                QImage::Format_ARGB32_Premultiplied);
    if (mask.isNull())
        return;
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
        p.translate(-b.topLeft());
        Label::draw(p, b);
        // The gradient replaces the colours Label::draw painted and keeps their coverage.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // Start and end points are fractions of the bounds.
        QLinearGradient g(b.left() + start_.x() * b.width(), b.top() + start_.y() * b.height(),
                          b.left() + end_.x() * b.width(), b.top() + end_.y() * b.height());
        const std::size_t n = colors_.size();
        for (std::size_t i = 0; i < n; ++i)
            g.setColorAt(n == 1 ? 0.0 : double(i) / double(n - 1), colors_[i]);
        p.fillRect(b, g);
    }
    painter.drawImage(b, mask);
}

}  // namespace kit::ui
