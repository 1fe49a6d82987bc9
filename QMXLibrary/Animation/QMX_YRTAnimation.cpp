/*
 * Animates a view out and then detaches it from its superview. Both methods hand Animator the
 * change to make together with the completion from removeWhenDone, which ignores its bool
 * argument, so the view is removed whatever the animation reports.
 */
#include "QMXLibrary/Animation/QMX_YRTAnimation.h"

#include "kit/core/Device.h"
#include "kit/ui/Animator.h"
#include "kit/ui/View.h"

namespace {
// Removal follows the view itself: a view that is already gone is left alone.
auto removeWhenDone(kit::ui::View& view)
{
    return [weak = view.weak()](bool) {
        if (kit::ui::View* v = weak.get())
            v->removeFromSuperview();
    };
}
}  // namespace

void QMX_YRTAnimation::moveAnimation(kit::ui::View& view, double, double duration)
{
    kit::ui::View* v = &view;
    // On a screen 568 high the view's top edge ends at 608; its x position and size stay as they
    // were.
    const double below = kit::core::Device::profile().screenHeight + 40;
    kit::ui::Animator::animate(duration, [v, below] {
        QRectF f = v->frame();
        f.moveTop(below);
        v->setFrame(f);
    }, removeWhenDone(view));
}

void QMX_YRTAnimation::rippleEffectAnimation(kit::ui::View& view, double alpha, double duration)
{
    kit::ui::View* v = &view;
    kit::ui::Animator::animate(duration, [v, alpha, duration] {
        kit::ui::Animation t = kit::ui::Animation::transition(QStringLiteral("rippleEffect"), duration);
        t.repeatCount = 1;
        v->layer().addAnimation(std::move(t), QStringLiteral("s rippleEffect"));
        v->setAlpha(alpha);
    }, removeWhenDone(view));
}
