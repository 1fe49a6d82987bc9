/*
 * Moves the content view and the side bar with 3D transforms: a timed opening, a step or glide
 * that follows an offset, and a timed closing. Each timed path starts two animations of equal
 * duration, one per view, and the caller's completion hangs on the content's animation alone. The
 * immediate path sets both transforms and finishes before it returns. The helpers skip a null
 * view, so the three methods can run with either view missing.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/SidebarPerspectiveAnimation.h"

#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kit/ui/View.h"

#include <cmath>
#include <numbers>

using kit::ui::Transform3D;
using kit::ui::View;

namespace {

void setTransform(View* view, const Transform3D& t)
{
    if (view)
        view->layer().setTransform(t);
}

void setZ(View* view, double z)
{
    if (view)
        view->layer().setZPosition(z);
}

// Moved, halved and turned a quarter of a half turn about the y axis.
Transform3D turned(double tx, double angle)
{
    return SidebarAnimation::perspective().translated(tx, 0, 0).scaled(0.5, 0.5, 0.5).rotated(angle, 0, 1, 0);
}

}  // namespace

bool SidebarPerspectiveAnimation::animateContentViewWithVisibleWidth(View* content, View* sidebar, long side,
                                                                     double visibleWidth, double duration,
                                                                     Completion completion) const
{
    resetSidebarPosition(sidebar);
    resetContentPosition(content);
    setZ(content, 100);
    // The side bar starts enlarged to 1.7 and shrinks to its normal size in the second animation,
    // while the content recedes.
    setTransform(sidebar, Transform3D::makeScale(1.7, 1.7, 1));
    const double width = content ? content->frame().width() : 0;
    // With side 1, a width of 320 and a visible width of 260, the shift is -260 + 64 = -196 with a
    // turn of +45 degrees. For another side both signs flip: 196 and -45 degrees.
    const Transform3D target = side == 1 ? turned(-visibleWidth + 0.2 * width, std::numbers::pi / 4)
                                         : turned(visibleWidth - 0.2 * width, -std::numbers::pi / 4);
    // The change lambda borrows locals by reference, so it has to run before this method returns.
    // The completion runs later and therefore holds its own copy of the callback.
    View::animate(
        duration, [&] { setTransform(content, target); },
        [completion](bool finished) { finish(completion, finished); });
    View::animate(duration, [&] { setTransform(sidebar, Transform3D::identity()); });
    return true;
}

bool SidebarPerspectiveAnimation::animateContentViewWithOffset(View* content, View* sidebar, long side, double offset,
                                                               bool animate, double duration,
                                                               Completion completion) const
{
    setZ(content, 500);
    Transform3D contentTransform;
    Transform3D sidebarTransform;
    if (side == 1) {
        const double containerWidth = content && content->superview() ? content->superview()->frame().width() : 0;
        const double openWidth = 0.9 * containerWidth;
        contentTransform = perspective().translated(0.9 * offset, 0, 0);
        // Without a container there is no open position to grow towards.
        const double k = openWidth > 0 ? kRestScale + std::abs(0.4 * offset / openWidth) : kRestScale;
        sidebarTransform = Transform3D::makeScale(k, k, 1);
        QMXUtil::showLog([&] { return QString::asprintf("offset:%f,width:%f", offset, openWidth); });
    } else {
        const double width = content ? content->frame().width() : 0;
        contentTransform = turned(-offset + 0.2 * width, -std::numbers::pi / 4);
    }
    if (!animate) {
        setTransform(content, contentTransform);
        setTransform(sidebar, sidebarTransform);
        finish(completion, true);
        return true;
    }
    // Reports true whatever flag the animation passes, so callers get the same answer as from the
    // immediate path.
    View::animate(
        duration, [&] { setTransform(content, contentTransform); },
        [completion](bool) { finish(completion, true); });
    View::animate(duration, [&] { setTransform(sidebar, sidebarTransform); });
    return true;
}

bool SidebarPerspectiveAnimation::reverseAnimateContentView(View* content, View* sidebar, long /*side*/,
                                                            double /*visibleWidth*/, double duration,
                                                            Completion completion) const
{
    setZ(content, 100);
    View::animate(
        duration, [&] { setTransform(content, perspective()); },
        [completion](bool finished) { finish(completion, finished); });
    // The side bar may be gone when the animation ends. The weak pointer then yields null, which
    // setTransform skips.
    kit::core::WeakPtr<View> bar = sidebar ? sidebar->weak() : kit::core::WeakPtr<View>();
    View::animate(
        duration, [&] { setTransform(sidebar, Transform3D::identity()); },
        [bar](bool) { setTransform(bar.get(), Transform3D::identity()); });
    return true;
}
