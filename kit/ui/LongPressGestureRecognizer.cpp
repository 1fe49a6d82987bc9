/*
 * Recognises a press by setting a timer started on touch down against movement and lift: the timer
 * moves the state from Possible to Began, while moving too far or lifting first makes it Failed.
 */
#include "kit/ui/LongPressGestureRecognizer.h"

#include <QLineF>

namespace kit::ui {

LongPressGestureRecognizer::~LongPressGestureRecognizer() = default;

void LongPressGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    timer_.reset();
}

void LongPressGestureRecognizer::touchesBegan(const Touches& t)
{
    // An existing timer means a touch is already being timed, so another one neither restarts the
    // wait nor moves the start point.
    if (state() != State::Possible || timer_)
        return;
    start_ = t.front()->windowLocation;
    timer_ = std::make_unique<kit::core::Timer>(duration_, false, [this] {
        if (state() == State::Possible)
            setState(State::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const Touches& t)
{
    if (state() == State::Possible) {
        // Measured straight from the start point, not along the path; a distance equal to the
        // limit still passes.
        if (QLineF(start_, t.front()->windowLocation).length() > movement_) {
            timer_.reset();
            setState(State::Failed);
        }
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const Touches&)
{
    timer_.reset();
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}

void LongPressGestureRecognizer::touchesCancelled(const Touches&)
{
    timer_.reset();
    if (state() == State::Began || state() == State::Changed)
        setState(State::Cancelled);
    else
        setState(State::Failed);
}

}  // namespace kit::ui
