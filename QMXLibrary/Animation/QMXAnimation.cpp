/*
 * Starts and stops one endless rotation on a view's layer; the two methods are linked only by the
 * shared key.
 */
#include "QMXLibrary/Animation/QMXAnimation.h"

#include "kit/ui/View.h"

namespace {
const QString kKey = QStringLiteral("shakeAnimation");
}

void QMXAnimation::startAntimation3DAtView(kit::ui::View& view)
{
    // Both end values are built from the layer's current transform, swinging 0.03 radians to
    // either side of it.
    const kit::ui::Transform3D t = view.layer().transform();
    kit::ui::Animation a = kit::ui::Animation::basic(QStringLiteral("transform"),
                                                     QVariant::fromValue(t.rotated(-0.03, 0, 0, 1)),
                                                     QVariant::fromValue(t.rotated(0.03, 0, 0, 1)), 0.13);
    a.autoreverses = true;
    a.repeatCount = kit::ui::Animation::kRepeatForever;
    a.removedOnCompletion = false;
    view.layer().addAnimation(std::move(a), kKey);
}

void QMXAnimation::endedAntimation3DAtView(kit::ui::View& view) { view.layer().removeAnimation(kKey); }
