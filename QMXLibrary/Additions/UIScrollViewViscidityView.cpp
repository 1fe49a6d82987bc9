/*
 * Moves one view along with a scroll view's offset so that it appears fixed at the top. The
 * constructor places the view, hands it to the scroll view and subscribes to offset changes; each
 * change then moves the view again until removeKOV() ends the subscription. Both views are held
 * weakly, so either may go away first.
 */
#include "QMXLibrary/Additions/UIScrollViewViscidityView.h"

#include "QMXLibrary/Additions/UIScrollViewViscidity.h"
#include "kit/ui/ScrollView.h"

#include <algorithm>

using kit::ui::ScrollView;

UIScrollViewViscidityView::UIScrollViewViscidityView(ScrollView& scrollView, std::unique_ptr<kit::ui::View> view)
    : scrollView_(scrollView.weak())
{
    QRectF f = view->frame();
    f.moveTopLeft(QPointF(0, scrollView.contentOffset().y() + scrollView.contentInset().top));
    view->setFrame(f);
    view_ = scrollView.addSubview(std::move(view))->weak();
    // The callback holds a weak reference, so a call after the tracker is gone does nothing.
    auto self = weakFactory_.getWeakPtr();
    observation_ = scrollView.observeContentOffset([self](ScrollView& sv) {
        if (self)
            self->scrollViewDidChangeOffset(sv);
    });
}

// The downcast holds because the constructor sets this reference from a ScrollView.
ScrollView* UIScrollViewViscidityView::scrollView() const { return static_cast<ScrollView*>(scrollView_.get()); }

void UIScrollViewViscidityView::scrollViewDidChangeOffset(ScrollView& sv)
{
    kit::ui::View* v = view_.get();
    // A view that has been destroyed or replaced as the header is no longer moved.
    if (!v || UIScrollViewViscidity::headerViscidityView(sv) != v)
        return;
    QRectF f = v->frame();
    // With a top inset of 64, offset 100 puts the view at 164. Pulled down to offset -100 the sum
    // is -36, so the view stays at 0 and moves down with the content.
    f.moveTop(std::max(0.0, sv.contentOffset().y() + sv.contentInset().top));
    v->setFrame(f);
    // Keeps subviews added since the last scroll from covering the header.
    sv.bringSubviewToFront(v);
}
