/*
 * Hands each touch or motion event to the next responder, and drops it where the chain ends. An
 * override that does not call its base version stops the event there. The next responder is looked
 * up again for every call.
 */
#include "kit/ui/Responder.h"

namespace kit::ui {

void Responder::touchesBegan(const Touches& t)
{
    if (auto* n = nextResponder())
        n->touchesBegan(t);
}
void Responder::touchesMoved(const Touches& t)
{
    if (auto* n = nextResponder())
        n->touchesMoved(t);
}
void Responder::touchesEnded(const Touches& t)
{
    if (auto* n = nextResponder())
        n->touchesEnded(t);
}
void Responder::touchesCancelled(const Touches& t)
{
    if (auto* n = nextResponder())
        n->touchesCancelled(t);
}
void Responder::motionBegan(MotionType m)
{
    if (auto* n = nextResponder())
        n->motionBegan(m);
}
void Responder::motionEnded(MotionType m)
{
    if (auto* n = nextResponder())
        n->motionEnded(m);
}
void Responder::motionCancelled(MotionType m)
{
    if (auto* n = nextResponder())
        n->motionCancelled(m);
}

}  // namespace kit::ui
