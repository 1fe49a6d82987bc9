#pragma once

#include "kit/core/ObserverList.h"
#include "kit/core/Subscription.h"
#include "kit/ui/View.h"

#include <QFlags>

#include <functional>

namespace kit::ui {

enum class ControlEvent : unsigned {
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
    AllEvents = 0xFFFFFFFFu,
};
using ControlEvents = QFlags<ControlEvent>;
Q_DECLARE_OPERATORS_FOR_FLAGS(ControlEvents)

enum class ControlState : unsigned { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
using ControlStates = QFlags<ControlState>;
Q_DECLARE_OPERATORS_FOR_FLAGS(ControlStates)

// Targets per control event and the touch tracking of buttons and friends.
// Touches move "outside" 70 points beyond the bounds, as on the phone.
class Control : public View {
public:
    using Action = std::function<void(Control&)>;
    explicit Control(const QRectF& frame = QRectF());
    ~Control() override;
    QString className() const override { return QStringLiteral("UIControl"); }

    // The target lasts as long as the handle (or until removeAllTargets).
    // A target removed while the control is sending is not called any more.
    [[nodiscard]] core::Subscription addTarget(ControlEvents events, Action action);
    void removeAllTargets() { targets_.clear(); }
    std::size_t targetCount(ControlEvents events) const;
    // Runs the actions of those events, in the order they were added; stops
    // when the control dies.
    void sendActionsForControlEvents(ControlEvents events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool e);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool s);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool h);
    ControlStates state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return inside_; }

    void touchesBegan(const Touches& t) override;
    void touchesMoved(const Touches& t) override;
    void touchesEnded(const Touches& t) override;
    void touchesCancelled(const Touches& t) override;
    // Its own single tap wins over the single-tap recognisers around it.
    bool letsSuperviewsRecognize(const GestureRecognizer& g) const override;

protected:
    virtual void stateDidChange() { setNeedsDisplay(); }
    bool touchIsInside(const Touch& t) const;

private:
    struct Target {
        ControlEvents events;
        Action action;
    };
    core::ObserverList<Target> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool inside_ = false;
};

}  // namespace kit::ui
