#include "kit/host/WheelFinger.h"

#include "kit/ui/Touch.h"
#include "kit/ui/Window.h"

#include <QWheelEvent>

namespace kit::host {

WheelFinger::WheelFinger(kit::ui::Window& window, std::function<void()> afterTouch)
    : window_(window), afterTouch_(std::move(afterTouch))
{
}

WheelFinger::~WheelFinger()
{
    if (liftTask_)
        kit::core::RunLoop::main().cancel(liftTask_);
}

void WheelFinger::wheel(const QWheelEvent& e)
{
    if (e.phase() == Qt::ScrollEnd || e.phase() == Qt::ScrollMomentum) {
        lift();
        return;
    }
    // Pixel steps from touchpads, else angle steps (120 a notch); the
    // content follows the finger, so wheeling up moves the finger down.
    const QPointF step = !e.pixelDelta().isNull() ? QPointF(e.pixelDelta())
                                                  : QPointF(e.angleDelta()) / 120.0 * kPointsPerNotch;
    // A run that never moves puts no finger down: it must not tap.
    if (step.isNull())
        return;
    if (!at_) {
        at_ = e.position();
        window_.sendTouch(1, kit::ui::TouchPhase::Began, *at_);
    }
    *at_ += step;
    window_.sendTouch(1, kit::ui::TouchPhase::Moved, *at_);
    if (liftTask_)
        kit::core::RunLoop::main().cancel(liftTask_);
    liftTask_ = kit::core::RunLoop::main().after(kPauseThatLifts, [this] {
        liftTask_ = 0;
        lift();
    });
    if (afterTouch_)
        afterTouch_();
}

void WheelFinger::lift()
{
    if (liftTask_) {
        kit::core::RunLoop::main().cancel(liftTask_);
        liftTask_ = 0;
    }
    if (!at_)
        return;
    const QPointF at = *at_;
    at_.reset();
    window_.sendTouch(1, kit::ui::TouchPhase::Ended, at);
    if (afterTouch_)
        afterTouch_();
}

}  // namespace kit::host
