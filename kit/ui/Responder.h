#pragma once

#include "kit/ui/Touch.h"

namespace kit::ui {

// The chain that touches and motion events travel along when a responder
// does not handle them: view -> its controller (for a root view) -> superview
// ... -> window. The defaults pass the event on.
class Responder {
public:
    virtual ~Responder() = default;
    virtual Responder* nextResponder() const = 0;

    virtual void touchesBegan(const Touches& t);
    virtual void touchesMoved(const Touches& t);
    virtual void touchesEnded(const Touches& t);
    virtual void touchesCancelled(const Touches& t);

    virtual void motionBegan(MotionType m);
    virtual void motionEnded(MotionType m);
    virtual void motionCancelled(MotionType m);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }
};

}  // namespace kit::ui
