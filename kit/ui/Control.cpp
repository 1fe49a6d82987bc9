#include "kit/ui/Control.h"

#include "kit/ui/GestureRecognizer.h"

namespace kit::ui {

Control::Control(const QRectF& frame) : View(frame) {}
Control::~Control() = default;

int Control::addTarget(unsigned events, Action action)
{
    const int id = nextId_++;
    targets_.push_back(Target{id, events, std::move(action)});
    return id;
}

void Control::removeTarget(int id)
{
    for (std::size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].id == id) {
            targets_.erase(targets_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

std::size_t Control::targetCount(unsigned events) const
{
    std::size_t n = 0;
    for (const auto& t : targets_)
        n += (t.events & events) ? 1 : 0;
    return n;
}

void Control::sendActionsForControlEvents(unsigned events)
{
    auto self = weak();
    const auto snapshot = targets_;
    for (const auto& t : snapshot) {
        if (!(t.events & events) || !t.action)
            continue;
        t.action(*this);
        if (!self)
            return;
    }
}

void Control::setEnabled(bool e)
{
    if (enabled_ == e)
        return;
    enabled_ = e;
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

unsigned Control::state() const
{
    unsigned s = StateNormal;
    if (highlighted_)
        s |= StateHighlighted;
    if (!enabled_)
        s |= StateDisabled;
    if (selected_)
        s |= StateSelected;
    return s;
}

bool Control::touchIsInside(const Touch& t) const
{
    return bounds().adjusted(-70, -70, 70, 70).contains(t.locationIn(this));
}

void Control::touchesBegan(const Touches& t)
{
    if (!enabled_ || t.empty())
        return;  // a disabled control swallows its touches
    tracking_ = true;
    inside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(t.front()->tapCount > 1 ? (TouchDown | TouchDownRepeat) : TouchDown);
}

void Control::touchesMoved(const Touches& t)
{
    if (!tracking_ || t.empty())
        return;
    const bool now = touchIsInside(*t.front());
    const bool was = inside_;
    inside_ = now;
    setHighlighted(now);
    unsigned ev = now ? TouchDragInside : TouchDragOutside;
    if (now != was)
        ev |= now ? TouchDragEnter : TouchDragExit;
    sendActionsForControlEvents(ev);
}

void Control::touchesEnded(const Touches& t)
{
    if (!tracking_ || t.empty())
        return;
    tracking_ = false;
    const bool in = touchIsInside(*t.front());
    inside_ = false;
    auto self = weak();
    setHighlighted(false);
    if (self)
        sendActionsForControlEvents(in ? TouchUpInside : TouchUpOutside);
}

void Control::touchesCancelled(const Touches&)
{
    if (!tracking_)
        return;
    tracking_ = false;
    inside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(TouchCancel);
}

bool Control::letsSuperviewsRecognize(const GestureRecognizer& g) const { return !g.recognizesSingleTap(); }

}  // namespace kit::ui
