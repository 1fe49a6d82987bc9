/*
 * Turns touches into gesture states. The handle methods keep the touch list and last location,
 * then call the subclass hooks, which move the state through setState; that tells the window and
 * runs the actions. An action may destroy the recogniser, so the code after a hook or action
 * checks a weak pointer first.
 */
#include "kit/ui/GestureRecognizer.h"

#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit::ui {

GestureRecognizer::~GestureRecognizer() = default;

const char* GestureRecognizer::stateName(State s)
{
    switch (s) {
    case State::Possible: return "Possible";
    case State::Began: return "Began";
    case State::Changed: return "Changed";
    case State::Ended: return "Ended";
    case State::Cancelled: return "Cancelled";
    case State::Failed: return "Failed";
    }
    return "?";
}

void GestureRecognizer::setEnabled(bool e)
{
    if (enabled_ == e)
        return;
    enabled_ = e;
    if (!e) {
        if (state_ == State::Began || state_ == State::Changed)
            setState(State::Cancelled);
        reset();
    }
}

QPointF GestureRecognizer::locationInView(const View* v) const
{
    QPointF c = last_;
    if (!touches_.empty()) {
        c = {};
        // Touches at (0, 0) and (10, 20) give (5, 10).
        for (const Touch* t : touches_)
            c += t->windowLocation;
        c /= static_cast<double>(touches_.size());
    }
    View* mine = view();
    Window* w = mine ? mine->window() : nullptr;
    if (!v)
        return c;
    return w ? v->convertPointFrom(c, w) : v->convertPointFrom(c, nullptr);
}

void GestureRecognizer::remember(const Touches& t)
{
    for (const Touch* x : t)
        last_ = x->windowLocation;
}

void GestureRecognizer::handleBegan(const Touches& t)
{
    for (const Touch* x : t)
        if (std::find(touches_.begin(), touches_.end(), x) == touches_.end())
            touches_.push_back(x);
    remember(t);
    touchesBegan(t);
}

void GestureRecognizer::handleMoved(const Touches& t)
{
    remember(t);
    touchesMoved(t);
}

void GestureRecognizer::handleEnded(const Touches& t)
{
    remember(t);
    auto self = weak();
    touchesEnded(t);
    if (!self)
        return;  // an action destroyed it
    // Removed only after the hook, so actions run from it still see the ended touches in
    // locationInView.
    for (const Touch* x : t)
        touches_.erase(std::remove(touches_.begin(), touches_.end(), x), touches_.end());
}

void GestureRecognizer::handleCancelled(const Touches& t)
{
    remember(t);
    auto self = weak();
    touchesCancelled(t);
    if (!self)
        return;
    for (const Touch* x : t)
        touches_.erase(std::remove(touches_.begin(), touches_.end(), x), touches_.end());
}

void GestureRecognizer::reset()
{
    state_ = State::Possible;
    touches_.clear();
}

void GestureRecognizer::setState(State s)
{
    if (isFinished() && s != State::Possible)
        return;  // finished gestures wait for their reset
    // A refusal turns the request into Failed, which returns below without telling the window or
    // running actions. Later moves, such as Began to Changed, do not ask again.
    if (state_ == State::Possible && (s == State::Began || s == State::Ended) && shouldBegin_ && !shouldBegin_(*this))
        s = State::Failed;
    state_ = s;
    if (s == State::Failed || s == State::Possible)
        return;
    auto self = weak();
    // The window hears of the gesture before the actions do, with state_ already set.
    if (View* v = view())
        if (Window* w = v->window())
            if (s == State::Began || s == State::Ended)
                w->gestureDidRecognize(*this);
    if (!self)
        return;
    // Actions may add targets or destroy the recogniser: copy, and stop when it dies.
    const auto actions = actions_;
    for (const auto& a : actions) {
        a(*this);
        if (!self)
            return;
    }
}

}  // namespace kit::ui
