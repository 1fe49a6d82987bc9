/*
 * Slides the content view sideways by changing its frame, with a scale of 0.8 added when a move to
 * an offset is animated. Opening moves the frame relative to where the reset left it, while the
 * offset and closing paths set an absolute left edge. The side bar is touched only by the reset
 * before opening. A null content view moves nothing, but the completion is still passed on.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/SidebarSlideAnimation.h"

#include "kit/ui/View.h"

#include <QTransform>

using kit::ui::View;

namespace {

// Moves the view's frame to left edge x; nothing for a nil view.
void moveLeft(View* view, double x)
{
    if (!view)
        return;
    QRectF f = view->frame();
    f.moveLeft(x);
    view->setFrame(f);
}

}  // namespace

bool SidebarSlideAnimation::animateContentViewWithVisibleWidth(View* content, View* sidebar, long side,
                                                               double visibleWidth, double duration,
                                                               Completion completion) const
{
    resetSidebarPosition(sidebar);
    resetContentPosition(content);
    View::animate(
        duration,
        [&] {
            // Relative to the current left edge, hence the resets first: without them a second
            // opening would add to the first. From x = 0 and a visible width of 260, side 1 ends
            // at -260 and another side at 260.
            if (content)
                moveLeft(content, side == 1 ? content->frame().x() - visibleWidth : content->frame().x() + visibleWidth);
        },
        [completion](bool finished) { finish(completion, finished); });
    return true;
}

bool SidebarSlideAnimation::animateContentViewWithOffset(View* content, View* /*sidebar*/, long side, double offset,
                                                         bool animate, double duration, Completion completion) const
{
    const auto move = [&](const QTransform& transform) {
        if (!content)
            return;
        // The offset is a position here, not a step, so repeated calls during a drag do not add
        // up.
        moveLeft(content, side == 1 ? offset : -offset);
        content->setTransform(transform);
    };
    if (!animate) {
        // Unscaled first, so that the frame lands where the finger is.
        if (content)
            content->setTransform(QTransform());
        move(QTransform());
        finish(completion, true);
        return true;
    }
    View::animate(
        duration, [&] { move(QTransform::fromScale(0.8, 0.8)); },
        [completion](bool finished) { finish(completion, finished); });
    return true;
}

bool SidebarSlideAnimation::reverseAnimateContentView(View* content, View* /*sidebar*/, long /*side*/,
                                                      double /*visibleWidth*/, double duration,
                                                      Completion completion) const
{
    // The frame and the transform change inside one animation block, so the content slides back
    // and regains its full size together.
    View::animate(
        duration,
        [&] {
            if (!content)
                return;
            moveLeft(content, 0);
            content->setTransform(QTransform());
        },
        [completion](bool finished) { finish(completion, finished); });
    return true;
}
