#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/SidebarAnimation.h"

// Style 1, the shell's: on the drag path the content moves at 90 % of the
// offset while the side bar behind it grows from 0.6 to full size.
class SidebarPerspectiveAnimation : public SidebarAnimation {
public:
    static constexpr double kRestScale = 0.6;

    bool animateContentViewWithVisibleWidth(kit::ui::View* content, kit::ui::View* sidebar, long side,
                                            double visibleWidth, double duration, Completion completion) const override;
    bool animateContentViewWithOffset(kit::ui::View* content, kit::ui::View* sidebar, long side, double offset,
                                      bool animate, double duration, Completion completion) const override;
    bool reverseAnimateContentView(kit::ui::View* content, kit::ui::View* sidebar, long side, double visibleWidth,
                                   double duration, Completion completion) const override;
};
