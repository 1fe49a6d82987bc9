/*
 * Shows a spinner driven by a repeating timer: each tick advances step_ and asks for a repaint,
 * and draw() turns step_ and color_ into twelve spokes. The timer's existence is the animating
 * state, so starting twice keeps the first timer.
 */
#include "kit/ui/ActivityIndicatorView.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace kit::ui {

ActivityIndicatorView::ActivityIndicatorView(Style style) : style_(Style::Gray)
{
    setStyle(style);
    setUserInteractionEnabled(false);
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView() = default;

void ActivityIndicatorView::setStyle(Style s)
{
    style_ = s;
    const double d = s == Style::WhiteLarge ? 37 : 20;
    // setBounds changes the size, so the centre is read first and put back to resize the spinner
    // in place.
    const QPointF c = center();
    setBounds(QRectF(0, 0, d, d));
    setCenter(c);
    // This replaces a colour given through setColor, so a custom colour has to be set after the
    // style.
    color_ = s == Style::Gray ? QColor(Qt::gray) : QColor(Qt::white);
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(const QColor& v)
{
    if (color_ == v)
        return;
    color_ = v;
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating()
{
    if (timer_)
        return;
    setHidden(false);
    // Twelve ticks a second over twelve steps make one full turn per second.
    timer_ = std::make_unique<kit::core::Timer>(1.0 / 12, true, [this] {
        step_ = (step_ + 1) % 12;
        setNeedsDisplay();
    });
}

void ActivityIndicatorView::stopAnimating()
{
    timer_.reset();
    if (hidesWhenStopped_)
        setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool h)
{
    hidesWhenStopped_ = h;
    // An already stopped spinner is hidden at once; passing false does not bring a hidden one
    // back.
    if (h && !timer_)
        setHidden(true);
}

void ActivityIndicatorView::draw(QPainter& p, const QRectF& b) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const double r = std::min(b.width(), b.height()) / 2;
    for (int i = 0; i < 12; ++i) {
        const double a = (i - step_) * std::numbers::pi / 6;
        QColor c = color_;
        // Spoke 0 is the faintest at 0.2, spoke 1 the strongest at 0.2 + 0.8 * 11 / 12 = 0.93, and
        // the rest fade down to 0.27 at spoke 11.
        c.setAlphaF(static_cast<float>(0.2 + 0.8 * ((12 - i) % 12) / 12.0));
        p.setPen(QPen(c, r / 5, Qt::SolidLine, Qt::RoundCap));
        const QPointF dir(std::sin(a), -std::cos(a));
        p.drawLine(b.center() + dir * r * 0.45, b.center() + dir * r * 0.9);
    }
}

}  // namespace kit::ui
