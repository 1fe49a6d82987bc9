#pragma once

#include "kit/core/RunLoop.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/Touch.h"

#include <QPointF>

#include <functional>
#include <memory>
#include <vector>

namespace kit::ui {

class View;

// Watches the touches that start in its view (or below it) and reports a
// gesture through its actions. Discrete gestures go Possible -> Ended
// (recognised); continuous ones Possible -> Began -> Changed* -> Ended or
// Cancelled; Failed otherwise. A recognised gesture fails the others on
// the same touches and, with cancelsTouchesInView, cancels the view's touches.
class GestureRecognizer {
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action) { addTarget(std::move(action)); }
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    void addTarget(Action action) { actions_.push_back(std::move(action)); }
    State state() const { return state_; }
    View* view() const { return view_.get(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    bool cancelsTouchesInView() const { return cancelsTouches_; }
    void setCancelsTouchesInView(bool c) { cancelsTouches_ = c; }
    // Asked before leaving Possible; false fails the gesture.
    using ShouldBegin = std::function<bool(GestureRecognizer&)>;
    void setShouldBegin(ShouldBegin fn) { shouldBegin_ = std::move(fn); }
    // Recognise together with other recognisers instead of failing them.
    bool recognizesSimultaneously() const { return simultaneous_; }
    void setRecognizesSimultaneously(bool s) { simultaneous_ = s; }
    core::WeakPtr<GestureRecognizer> weak() { return weakFactory_.getWeakPtr(); }

    // The centroid of the current touches (the last ones after the end).
    QPointF locationInView(const View* v) const;
    std::size_t numberOfTouches() const { return touches_.size(); }

    // Fed by the window.
    void handleBegan(const Touches& t);
    void handleMoved(const Touches& t);
    void handleEnded(const Touches& t);
    void handleCancelled(const Touches& t);
    bool isRecognised() const { return state_ == State::Began || state_ == State::Changed || state_ == State::Ended; }
    bool isFinished() const { return state_ == State::Ended || state_ == State::Cancelled || state_ == State::Failed; }
    virtual void reset();
    // A lone tap: the gesture a control's own action already answers.
    virtual bool recognizesSingleTap() const { return false; }
    static const char* stateName(State s);

protected:
    virtual void touchesBegan(const Touches&) {}
    virtual void touchesMoved(const Touches&) {}
    virtual void touchesEnded(const Touches&) {}
    virtual void touchesCancelled(const Touches&) { setState(State::Cancelled); }
    // Moves the state machine and runs the actions (Began, Changed, Ended, Cancelled).
    void setState(State s);
    double now() const { return kit::core::RunLoop::main().clock().now(); }
    QPointF lastWindowLocation() const { return last_; }

private:
    friend class View;
    friend class Window;
    void remember(const Touches& t);
    // Drops a touch that ended without reaching it (it had finished).
    void forget(const Touch* t) { std::erase(touches_, t); }
    core::WeakPtr<View> view_;
    std::vector<Action> actions_;
    ShouldBegin shouldBegin_;
    std::vector<const Touch*> touches_;
    QPointF last_;
    State state_ = State::Possible;
    bool enabled_ = true;
    bool cancelsTouches_ = true;
    bool dispatching_ = false;
    bool simultaneous_ = false;
    core::WeakPtrFactory<GestureRecognizer> weakFactory_{this};
};

}  // namespace kit::ui
