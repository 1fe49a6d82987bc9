#include "QMXMobileBank/QMXMobileBank/ViewController/Base/SidebarSlideAnimation.h"

#include "kit/ui/View.h"

#include <QTransform>

using kit::ui::View;

bool SidebarSlideAnimation::animateContentViewWithVisibleWidth(View* content, View* sidebar, long side,
                                                               double visibleWidth, double duration,
                                                               Completion completion) const
{
    resetSidebarPosition(sidebar);
    resetContentPosition(content);
    View::animate(
        duration,
        [&] {
            if (!content)
                return;
            QRectF f = content->frame();
            f.moveLeft(side == 1 ? f.x() - visibleWidth : f.x() + visibleWidth);
            content->setFrame(f);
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
        QRectF f = content->frame();
        f.moveLeft(side == 1 ? offset : -offset);
        content->setFrame(f);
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
    View::animate(
        duration,
        [&] {
            if (!content)
                return;
            QRectF f = content->frame();
            f.moveLeft(0);
            content->setFrame(f);
            content->setTransform(QTransform());
        },
        [completion](bool finished) { finish(completion, finished); });
    return true;
}
