/*
 * Follows the first touch of each event in window coordinates and begins once it is far enough
 * from where it went down. Translation and velocity are worked out on request from the stored
 * points, converted to the view asked about. Positions are stored before each state change, so a
 * handler run by that change reads current values.
 */
#include "kit/ui/PanGestureRecognizer.h"

#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <QLineF>

namespace kit::ui {

PanGestureRecognizer::~PanGestureRecognizer() = default;

void PanGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    origin_ = current_ = previous_ = {};
    time_ = previousTime_ = 0;
}

QPointF PanGestureRecognizer::toView(const QPointF& p, const View* v) const
{
    if (!v)
        return p;
    return v->convertPointFrom(p, nullptr);
}

// Converting both points and then subtracting cancels the view's position but keeps its scale or
// rotation.
QPointF PanGestureRecognizer::translationInView(const View* v) const { return toView(current_, v) - toView(origin_, v); }

void PanGestureRecognizer::setTranslation(const QPointF& t, const View* v)
{
    // Move the origin so that the current point is `t` away from it.
    const QPointF cur = toView(current_, v);
    // With the current x at 130 and a wanted translation of 10, the origin moves to 120.
    const QPointF wantedOrigin = cur - t;
    origin_ = v ? v->convertPointTo(wantedOrigin, nullptr) : wantedOrigin;
}

QPointF PanGestureRecognizer::velocityInView(const View* v) const
{
    const double dt = time_ - previousTime_;
    // Right after touch-down both times are equal, so the velocity is zero instead of a division
    // by zero.
    if (dt <= 0)
        return {};
    return (toView(current_, v) - toView(previous_, v)) / dt;
}

void PanGestureRecognizer::touchesBegan(const Touches& t)
{
    if (state() != State::Possible)
        return;
    origin_ = current_ = previous_ = t.front()->windowLocation;
    time_ = previousTime_ = now();
}

void PanGestureRecognizer::touchesMoved(const Touches& t)
{
    previous_ = current_;
    previousTime_ = time_;
    current_ = t.front()->windowLocation;
    time_ = now();
    if (state() == State::Possible) {
        // The origin stays at the touch-down point, so the first translation reported already
        // includes these points.
        if (QLineF(origin_, current_).length() >= kHysteresis)
            setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const Touches& t)
{
    current_ = t.front()->windowLocation;
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else
        setState(State::Failed);
}

}  // namespace kit::ui
