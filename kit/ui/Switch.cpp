/*
 * Draws an on/off switch and flips it when a tracked touch ends inside. Setting the state in code
 * repaints without sending an event; the touch path sends ValueChanged itself.
 */
#include "kit/ui/Switch.h"

#include <QPainter>
#include <QPainterPath>

namespace kit::ui {

// The frame gives the position; its size is ignored.
Switch::Switch(const QRectF& frame) : Control(QRectF(frame.topLeft(), QSizeF(51, 31))) {}

void Switch::setOn(bool on, bool)
{
    if (on_ == on)
        return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(const QColor& v)
{
    if (tint_ == v)
        return;
    tint_ = v;
    setNeedsDisplay();
}

void Switch::touchesEnded(const Touches& t)
{
    // Both facts are taken before the base class handles the touch. That call may also destroy the
    // control, so self is checked before members are used.
    const bool tracking = isTracking();
    const bool inside = !t.empty() && touchIsInside(*t.front());
    auto self = weak();
    Control::touchesEnded(t);
    if (!self || !tracking || !inside)
        return;
    setOn(!on_);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Switch::draw(QPainter& p, const QRectF& b) const
{
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), b.height() / 2, b.height() / 2);
    p.fillPath(track, on_ ? tint_ : QColor(229, 229, 234));
    // At 51 x 31 the knob is 27 across, with its left edge at 2 when off and at 51 - 2 - 27 = 22
    // when on.
    const double d = b.height() - 4;
    const QRectF knob(on_ ? b.right() - 2 - d : b.left() + 2, b.top() + 2, d, d);
    p.setBrush(Qt::white);
    p.setPen(QColor(0, 0, 0, 40));
    p.drawEllipse(knob);
}

}  // namespace kit::ui
