/*
 * Holds the scrolling state and interface of a view whose content offset is its bounds origin.
 * Offset changes come from callers, from the drag handler and from a running animation. They are
 * passed on to a subclass hook, to the observers and to a weakly held delegate. Content size and
 * insets set the range the content may rest in, while the offset itself may lie outside that
 * range.
 */
#pragma once

#include "kit/core/ObserverList.h"
#include "kit/ui/ScrollViewDelegate.h"
#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {

class PanGestureRecognizer;

// The content offset is the bounds origin and moves freely, past the edges
// too (a drag follows the finger one to one); when a drag ends past an edge
// the view springs back over 0.3 s. Offset observers see every change.
class ScrollView : public View {
public:
    explicit ScrollView(const QRectF& frame = QRectF());
    // Defined out of line: ScrollAnimation is incomplete here, and unique_ptr needs the full type
    // to delete it.
    ~ScrollView() override;
    QString className() const override { return QStringLiteral("UIScrollView"); }
    static constexpr double kAnimationDuration = 0.3;

    // With the offset at (0, 100), a subview at y = 150 appears 50 points below the view's top
    // edge.
    QPointF contentOffset() const { return bounds().topLeft(); }
    void setContentOffset(const QPointF& p);
    void setContentOffset(const QPointF& p, bool animated);
    QSizeF contentSize() const { return contentSize_; }
    void setContentSize(const QSizeF& s);
    EdgeInsets contentInset() const { return inset_; }
    void setContentInset(const EdgeInsets& i);
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e);
    bool bounces() const { return bounces_; }
    // Stores the flag and nothing else, so changing it leaves the current offset alone.
    void setBounces(bool b) { bounces_ = b; }
    bool alwaysBounceVertical() const { return bounceVertical_; }
    void setAlwaysBounceVertical(bool b) { bounceVertical_ = b; }
    bool alwaysBounceHorizontal() const { return bounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool b) { bounceHorizontal_ = b; }
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool p) { paging_ = p; }
    bool showsVerticalScrollIndicator() const { return showsV_; }
    void setShowsVerticalScrollIndicator(bool s) { showsV_ = s; }
    bool showsHorizontalScrollIndicator() const { return showsH_; }
    void setShowsHorizontalScrollIndicator(bool s) { showsH_ = s; }

    bool isDragging() const { return dragging_; }
    // The animation object doubles as the flag: non-null means an animation is in progress.
    bool isScrollAnimating() const { return static_cast<bool>(animation_); }
    PanGestureRecognizer* panGestureRecognizer() const { return pan_; }

    void setDelegate(ScrollViewDelegate* d);
    ScrollViewDelegate* delegate() const { return delegate_.get(); }
    // Keep the returned subscription for as long as the calls are wanted; [[nodiscard]] warns when
    // it is dropped.
    [[nodiscard]] core::Subscription observeContentOffset(std::function<void(ScrollView&)> fn)
    {
        return offsetObservers_.add(std::move(fn));
    }

    // The offsets the content may rest at (insets included).
    QPointF minimumOffset() const;
    QPointF maximumOffset() const;
    QPointF clampedOffset(const QPointF& p) const;

protected:
    // Hook for subclasses; the default does nothing, so an override need not call it.
    virtual void contentOffsetDidChange() {}

private:
    void handlePan();
    void springBack();
    struct ScrollAnimation;

    QSizeF contentSize_;
    EdgeInsets inset_;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool bounceVertical_ = false;
    bool bounceHorizontal_ = false;
    bool paging_ = false;
    bool showsV_ = true;
    bool showsH_ = true;
    bool dragging_ = false;
    QPointF dragStart_;
    PanGestureRecognizer* pan_ = nullptr;
    core::WeakPtr<ScrollViewDelegate> delegate_;
    core::ObserverList<std::function<void(ScrollView&)>> offsetObservers_;
    std::unique_ptr<ScrollAnimation> animation_;
};

}  // namespace kit::ui
