/*
 * Runs a layer transition and an alpha animation side by side for the same time, then detaches the
 * view. The caller keeps no handle, and both callbacks hold the view weakly in case it dies first.
 */
#include "QMXMobileBank/QMXMobileBank/View/QMXRippleFade.h"

#include "kit/ui/Animation.h"
#include "kit/ui/Layer.h"
#include "kit/ui/View.h"

void QMXRippleFade::fadeOutAndRemove(kit::ui::View& view)
{
    kit::ui::Animation ripple = kit::ui::Animation::transition(QStringLiteral("rippleEffect"), kSeconds);
    ripple.fillForwards = true;
    view.layer().addAnimation(std::move(ripple), QStringLiteral("animation"));
    auto target = view.weak();
    kit::ui::View::animate(
        kSeconds, 0, kit::ui::AnimationCurve::EaseInOut, [target] {
            if (auto* v = target.get())
                v->setAlpha(0);
        },
        [target](bool) {
            // Something else may have detached the view during the fade, so removal needs a
            // parent.
            if (auto* v = target.get(); v && v->superview())
                auto gone = v->removeFromSuperview();
        });
}
