/*
 * Builds gestures from single touch phases sent straight to the window, letting time pass between
 * them with wait or hold. The last point sent is remembered, because a cancel carries a position
 * but its caller gives none.
 */
#include "kit/test/TouchDriver.h"

#include "kit/core/RunLoop.h"

namespace kit::test {

using kit::ui::MotionPhase;
using kit::ui::MotionType;
using kit::ui::TouchPhase;
using kit::ui::View;

void TouchDriver::wait(double seconds)
{
    // With any other clock the cast gives null and the call returns at once.
    auto* manual = dynamic_cast<kit::core::ManualClock*>(&kit::core::RunLoop::main().clock());
    if (manual)
        manual->advance(seconds);
}

void TouchDriver::hold(double seconds)
{
    auto& loop = kit::core::RunLoop::main();
    if (loop.isManual()) {
        wait(seconds);
        return;
    }
    // The condition is never true, so the loop turns for the full time.
    loop.runUntil([] { return false; }, seconds);
}

QPointF TouchDriver::centreOf(const View& v) { return v.convertPointTo(v.bounds().center(), nullptr); }

void TouchDriver::down(const QPointF& p, int id)
{
    last_ = p;
    window_.sendTouch(id, TouchPhase::Began, p);
}

void TouchDriver::move(const QPointF& p, int id)
{
    last_ = p;
    window_.sendTouch(id, TouchPhase::Moved, p);
}

void TouchDriver::up(const QPointF& p, int id)
{
    last_ = p;
    window_.sendTouch(id, TouchPhase::Ended, p);
}

void TouchDriver::cancel(int id) { window_.sendTouch(id, TouchPhase::Cancelled, last_); }

void TouchDriver::tap(const QPointF& p, double hold)
{
    down(p);
    // On a real clock this does not pause, so down and up follow directly; longPress() does hold
    // there.
    wait(hold);
    up(p);
}

void TouchDriver::tap(const View& v, double hold) { tap(centreOf(v), hold); }

void TouchDriver::longPress(const QPointF& p, double seconds)
{
    down(p);
    hold(seconds);
    up(p);
}

void TouchDriver::drag(const QPointF& from, const QPointF& to, double duration, int steps, bool lift)
{
    // Keeps the divisions below from dividing by zero.
    steps = steps < 1 ? 1 : steps;
    down(from);
    for (int i = 1; i <= steps; ++i) {
        wait(duration / steps);
        // Computed from the start point, so rounding does not add up. From 0 to 100 in 10 steps
        // over 0.3 seconds, it waits 0.03 and moves to 10, then 20, up to 100.
        move(from + (to - from) * (double(i) / steps));
    }
    // Without the lift the touch stays down at `to`, ready for more moves.
    if (lift)
        up(to);
}

void TouchDriver::shake()
{
    window_.sendMotion(MotionType::Shake, MotionPhase::Began);
    window_.sendMotion(MotionType::Shake, MotionPhase::Ended);
}

}  // namespace kit::test
