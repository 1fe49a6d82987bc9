/*
 * Counts lifted touches that stay near the first touch, ending the gesture at the required count
 * and failing it on too much movement or too long a pause.
 */
#include "kit/ui/TapGestureRecognizer.h"

#include <QLineF>

namespace kit::ui {

TapGestureRecognizer::~TapGestureRecognizer() = default;

void TapGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    count_ = 0;
    gap_.reset();
}

void TapGestureRecognizer::touchesBegan(const Touches& t)
{
    gap_.reset();
    if (count_ == 0)
        start_ = t.front()->windowLocation;
    else if (QLineF(start_, t.front()->windowLocation).length() > kMaxMovement)
        setState(State::Failed);
}

void TapGestureRecognizer::touchesMoved(const Touches& t)
{
    if (QLineF(start_, t.front()->windowLocation).length() > kMaxMovement)
        setState(State::Failed);
}

// With two taps required, the first lift makes count_ 1 and starts the gap timer; the next touch
// cancels that timer, and its lift makes count_ 2 and ends the gesture.
void TapGestureRecognizer::touchesEnded(const Touches& t)
{
    if (state() != State::Possible)
        return;
    if (QLineF(start_, t.front()->windowLocation).length() > kMaxMovement) {
        setState(State::Failed);
        return;
    }
    if (++count_ >= taps_) {
        setState(State::Ended);
        return;
    }
    gap_ = std::make_unique<kit::core::Timer>(kMaxGap, false, [this] {
        setState(State::Failed);
        reset();
    });
}

}  // namespace kit::ui
