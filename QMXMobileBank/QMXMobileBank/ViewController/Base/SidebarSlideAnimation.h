/*
 * Declares the flat counterpart of the perspective animation, built on the same base class and
 * overriding the same three operations.
 */
#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/SidebarAnimation.h"

// Style 0: the content slides flat.
class SidebarSlideAnimation : public SidebarAnimation {
public:
    bool animateContentViewWithVisibleWidth(kit::ui::View* content, kit::ui::View* sidebar, long side,
                                            double visibleWidth, double duration, Completion completion) const override;
    // With animate false the completion is handled before the call returns.
    bool animateContentViewWithOffset(kit::ui::View* content, kit::ui::View* sidebar, long side, double offset,
                                      bool animate, double duration, Completion completion) const override;
    // Ignores side and visibleWidth, as the content returns to left edge 0 from either direction.
    bool reverseAnimateContentView(kit::ui::View* content, kit::ui::View* sidebar, long side, double visibleWidth,
                                   double duration, Completion completion) const override;
};
