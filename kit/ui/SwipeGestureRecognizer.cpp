/*
 * Decides from one finger's travel whether a touch is a swipe, using its start point and time.
 * Each move and the final lift run the same check, which succeeds, fails or leaves the state at
 * Possible.
 */
#include "kit/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace kit::ui {

SwipeGestureRecognizer::~SwipeGestureRecognizer() = default;

void SwipeGestureRecognizer::touchesBegan(const Touches& t)
{
    // Window coordinates, so a view that moves under the finger does not distort the distance.
    start_ = t.front()->windowLocation;
    startTime_ = now();
}

void SwipeGestureRecognizer::check(const QPointF& p)
{
    if (state() != State::Possible)
        return;
    if (now() - startTime_ > kMaxDuration) {
        setState(State::Failed);
        return;
    }
    const double dx = p.x() - start_.x(), dy = p.y() - start_.y();
    unsigned dir = 0;
    double along = 0;
    // The longer axis decides, and a tie counts as horizontal. Travel of (45, 10) is Right with 45
    // points along it; if Right is not allowed, the recogniser fails at once.
    if (std::abs(dx) >= std::abs(dy)) {
        dir = dx > 0 ? Right : Left;
        along = std::abs(dx);
    } else {
        dir = dy > 0 ? Down : Up;
        along = std::abs(dy);
    }
    if (along < kMinDistance)
        return;
    setState((direction_ & dir) ? State::Ended : State::Failed);
}

void SwipeGestureRecognizer::touchesMoved(const Touches& t) { check(t.front()->windowLocation); }

void SwipeGestureRecognizer::touchesEnded(const Touches& t)
{
    check(t.front()->windowLocation);
    // A touch that lifts while still undecided was too short.
    if (state() == State::Possible)
        setState(State::Failed);
}

}  // namespace kit::ui
