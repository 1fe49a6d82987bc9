/*
 * Turns touches into highlighting and control events, and sends these to the registered targets.
 * touchesBegan opens a tracking phase; the move, end and cancel handlers do nothing outside it, so
 * a touch refused at the start stays silent throughout. Only the first touch of a set is looked
 * at. The state setters call stateDidChange just when a flag really changes, which lets subclasses
 * update there.
 */
#include "kit/ui/Control.h"

#include "kit/ui/GestureRecognizer.h"

namespace kit::ui {

Control::Control(const QRectF& frame) : View(frame) {}
Control::~Control() = default;

core::Subscription Control::addTarget(ControlEvents events, Action action)
{
    return targets_.add(Target{events, std::move(action)});
}

std::size_t Control::targetCount(ControlEvents events) const
{
    return targets_.countIf([events](const Target& t) { return t.events.testAnyFlags(events); });
}

void Control::sendActionsForControlEvents(ControlEvents events)
{
    // The list skips the rest once the control (and so the list) is gone.
    targets_.forEach([this, events](const Target& t) {
        // One shared flag is enough, and a target listening for several of the sent events is
        // still called once per send.
        if (t.events.testAnyFlags(events) && t.action)
            t.action(*this);
    });
}

void Control::setEnabled(bool e)
{
    if (enabled_ == e)
        return;
    enabled_ = e;
    // Set directly rather than through setHighlighted, so that stateDidChange runs once for both
    // changes.
    if (!e)
        highlighted_ = false;
    stateDidChange();
}

void Control::setSelected(bool s)
{
    if (selected_ == s)
        return;
    selected_ = s;
    stateDidChange();
}

void Control::setHighlighted(bool h)
{
    if (highlighted_ == h)
        return;
    highlighted_ = h;
    stateDidChange();
}

ControlStates Control::state() const
{
    ControlStates s = ControlState::Normal;
    s.setFlag(ControlState::Highlighted, highlighted_);
    s.setFlag(ControlState::Disabled, !enabled_);
    s.setFlag(ControlState::Selected, selected_);
    return s;
}

bool Control::touchIsInside(const Touch& t) const
{
    // A finger may stray up to 70 points past the edges: at x = -60 it still counts as inside, at
    // x = -80 it does not.
    return bounds().adjusted(-70, -70, 70, 70).contains(t.locationIn(this));
}

void Control::touchesBegan(const Touches& t)
{
    if (!enabled_ || t.empty())
        return;  // a disabled control swallows its touches
    tracking_ = true;
    // Taken as inside without a test, so a first move beyond the margin reports an exit.
    inside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(t.front()->tapCount > 1 ? (ControlEvent::TouchDown | ControlEvent::TouchDownRepeat)
                                                       : ControlEvents(ControlEvent::TouchDown));
}

void Control::touchesMoved(const Touches& t)
{
    if (!tracking_ || t.empty())
        return;
    const bool now = touchIsInside(*t.front());
    const bool was = inside_;
    inside_ = now;
    setHighlighted(now);
    ControlEvents ev = now ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
    // Crossing the edge adds to the drag event: moving out sends TouchDragOutside and
    // TouchDragExit together.
    if (now != was)
        ev |= now ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit;
    sendActionsForControlEvents(ev);
}

void Control::touchesEnded(const Touches& t)
{
    if (!tracking_ || t.empty())
        return;
    // Ended before any callback runs, so a cancel arriving from one finds nothing to do.
    tracking_ = false;
    const bool in = touchIsInside(*t.front());
    inside_ = false;
    // Un-highlighting calls the virtual stateDidChange, which might destroy this control; the weak
    // handle is tested before members are used again.
    auto self = weak();
    setHighlighted(false);
    if (self)
        sendActionsForControlEvents(in ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const Touches&)
{
    if (!tracking_)
        return;
    tracking_ = false;
    inside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

// Keeps a superview's single-tap recognizer from also acting on a tap meant for the control, while
// other gestures pass.
bool Control::letsSuperviewsRecognize(const GestureRecognizer& g) const { return !g.recognizesSingleTap(); }

}  // namespace kit::ui
