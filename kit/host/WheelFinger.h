#pragma once

#include "kit/core/RunLoop.h"

#include <QPointF>

#include <functional>
#include <optional>

class QWheelEvent;

namespace kit::ui {
class Window;
}

namespace kit::host {

// Turns a run of wheel (or touchpad) scrolling into one finger on the
// window: down at the pointer on the first step, moved by each step's
// distance, lifted when the run ends (its end phase, or a short pause), so a
// scroll view is dragged past its edges and released as on the phone.
class WheelFinger {
public:
    // Points the finger moves for one notch of a mouse wheel.
    static constexpr double kPointsPerNotch = 40;
    // Without an end phase, a pause this long ends the run.
    static constexpr double kPauseThatLifts = 0.15;

    WheelFinger(kit::ui::Window& window, std::function<void()> afterTouch);
    ~WheelFinger();
    WheelFinger(const WheelFinger&) = delete;
    WheelFinger& operator=(const WheelFinger&) = delete;

    void wheel(const QWheelEvent& e);
    // Lifts a finger that is down (the mouse button takes over).
    void lift();
    bool isDown() const { return at_.has_value(); }

private:
    kit::ui::Window& window_;
    std::function<void()> afterTouch_;
    std::optional<QPointF> at_;
    kit::core::RunLoop::TaskId liftTask_ = 0;
};

}  // namespace kit::host
