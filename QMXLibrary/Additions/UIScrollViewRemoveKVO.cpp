/*
 * Finds the header, the footer and the sticky header's tracker among the scroll view's children
 * and tells each one found to stop observing. The views themselves are not removed here, so later
 * lookups can still find them.
 */
#include "QMXLibrary/Additions/UIScrollViewRemoveKVO.h"

#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"
#include "QMXLibrary/Additions/UIScrollViewViscidity.h"
#include "QMXLibrary/Additions/UIScrollViewViscidityView.h"

void UIScrollViewRemoveKVO::removeKVO(kit::ui::ScrollView& sv)
{
    if (TZRPullToRefresh* header = UIScrollViewTZRPullToRefresh::pullToRefreshView(sv))
        header->removeKOV();
    if (TZRPullToRefresh* footer = UIScrollViewTZRPullToRefresh::pullToLoadMoreView(sv))
        footer->removeKOV();
    if (UIScrollViewViscidityView* tracker = UIScrollViewViscidity::viscidityView(sv))
        tracker->removeKOV();
}
