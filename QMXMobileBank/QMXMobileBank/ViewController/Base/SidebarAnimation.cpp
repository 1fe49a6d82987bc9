/*
 * Finds a side-bar transition style by name and supplies what the styles share: view resets, a
 * perspective transform and the call of an optional completion. The base transitions return false
 * without running the completion, so on false the caller has to complete by itself.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/SidebarAnimation.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/SidebarPerspectiveAnimation.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/SidebarSlideAnimation.h"
#include "kit/ui/View.h"

using kit::ui::Transform3D;
using kit::ui::View;

SidebarAnimation::~SidebarAnimation() = default;

const SidebarAnimation* SidebarAnimation::named(const QString& className)
{
    // One instance of each style serves every lookup and lives until the program ends; callers
    // must not delete the result.
    static const SidebarSlideAnimation slide;
    static const SidebarPerspectiveAnimation perspective;
    if (className == QLatin1String("SidebarSlideAnimation"))
        return &slide;
    if (className == QLatin1String("SidebarPerspectiveAnimation"))
        return &perspective;
    return nullptr;
}

bool SidebarAnimation::animateContentViewWithVisibleWidth(View*, View*, long, double, double, Completion) const
{
    return false;
}

bool SidebarAnimation::animateContentViewWithOffset(View*, View*, long, double, bool, double, Completion) const
{
    return false;
}

bool SidebarAnimation::reverseAnimateContentView(View*, View*, long, double, double, Completion) const
{
    return false;
}

namespace {

void resetPosition(View* view, bool front)
{
    if (!view)
        return;
    view->layer().setTransform(Transform3D::identity());
    // Moves the view to the origin at its present size: bounds of 200 by 400 give the frame (0, 0,
    // 200, 400).
    view->setFrame(QRectF(QPointF(0, 0), view->bounds().size()));
    if (View* parent = view->superview()) {
        if (front)
            parent->bringSubviewToFront(view);
        else
            parent->sendSubviewToBack(view);
    }
    view->layer().setZPosition(0);
}

}  // namespace

void SidebarAnimation::resetSidebarPosition(View* view)
{
    resetPosition(view, false);
}

void SidebarAnimation::resetContentPosition(View* view)
{
    resetPosition(view, true);
}

Transform3D SidebarAnimation::perspective()
{
    Transform3D t;
    // Indices count from zero, so this is m34. The divisor becomes 1 - z/800: at z = 400 it is
    // 0.5, which draws a point at twice its size.
    t.m[2][3] = static_cast<double>(-1.0f / 800.0f);
    return t;
}

void SidebarAnimation::finish(const Completion& completion, bool finished)
{
    if (completion)
        completion(finished);
}
