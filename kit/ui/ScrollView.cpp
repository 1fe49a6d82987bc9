/*
 * Scrolls by moving the origin of the view's bounds. Drags, animation steps and calls from code
 * meet in the one-argument setContentOffset(), which tells the subclass hook, then the delegate,
 * then the observers. When a drag ends out of range or paging is on, springBack() animates to a
 * resting offset. Callbacks may destroy the view, so a weak pointer is checked before members are
 * used again.
 */
#include "kit/ui/ScrollView.h"

#include "kit/core/RunLoop.h"
#include "kit/ui/Animation.h"
#include "kit/ui/PanGestureRecognizer.h"

#include <algorithm>

namespace kit::ui {

// Owns its timer, so dropping the animation also stops the steps that use it.
struct ScrollView::ScrollAnimation {
    QPointF from;
    QPointF to;
    double start = 0;
    std::unique_ptr<kit::core::Timer> timer;
};

ScrollView::ScrollView(const QRectF& frame) : View(frame)
{
    setClipsToBounds(true);
    auto pan = std::make_unique<PanGestureRecognizer>([this](GestureRecognizer&) { handlePan(); });
    pan_ = static_cast<PanGestureRecognizer*>(addGestureRecognizer(std::move(pan)));
}

// Defined here because ScrollAnimation must be a complete type when it is destroyed.
ScrollView::~ScrollView() = default;

void ScrollView::setDelegate(ScrollViewDelegate* d)
{
    delegate_ = d ? d->delegateWeakPtr() : nullptr;
}

// Does not stop a running animation, since the timer itself moves the view through this call. An
// unchanged offset notifies nobody.
void ScrollView::setContentOffset(const QPointF& p)
{
    if (p == contentOffset())
        return;
    QRectF b = bounds();
    b.moveTopLeft(p);
    setBounds(b);
    setNeedsLayout();
    auto self = weak();
    contentOffsetDidChange();
    if (!self)
        return;
    if (ScrollViewDelegate* d = delegate_.get())
        d->scrollViewDidScroll(*this);
    if (!self)
        return;
    offsetObservers_.notify(*this);
}

void ScrollView::setContentOffset(const QPointF& p, bool animated)
{
    // A new request replaces the running animation, whose end is then not reported to the
    // delegate.
    animation_.reset();
    if (!animated || p == contentOffset()) {
        setContentOffset(p);
        return;
    }
    // Stepped on the clock so observers see the way, as they do on the phone.
    auto a = std::make_unique<ScrollAnimation>();
    a->from = contentOffset();
    a->to = p;
    a->start = kit::core::RunLoop::main().clock().now();
    a->timer = std::make_unique<kit::core::Timer>(1.0 / 60, true, [this] {
        // Progress comes from elapsed time and not from counted ticks, so late ticks skip ahead
        // instead of making the scroll longer.
        const double t = (kit::core::RunLoop::main().clock().now() - animation_->start) / kAnimationDuration;
        const double k = Animation::applyCurve(AnimationCurve::EaseOut, std::clamp(t, 0.0, 1.0));
        const QPointF target = animation_->to;
        const QPointF at = animation_->from + (target - animation_->from) * k;
        // Everything needed from animation_ is copied by now: it is dropped below on the last
        // step, and a callback may replace it.
        const bool done = t >= 1;
        if (done)
            animation_.reset();  // ends the timer inside its callback (allowed)
        auto self = weak();
        // The last step uses the target itself, so no rounding error remains.
        setContentOffset(done ? target : at);
        if (done && self)
            if (ScrollViewDelegate* d = delegate_.get())
                d->scrollViewDidEndScrollingAnimation(*this);
    });
    animation_ = std::move(a);
}

void ScrollView::setContentSize(const QSizeF& s)
{
    if (contentSize_ == s)
        return;
    contentSize_ = s;
    setNeedsLayout();
}

void ScrollView::setContentInset(const EdgeInsets& i)
{
    if (inset_ == i)
        return;
    inset_ = i;
    setNeedsLayout();
}

void ScrollView::setScrollEnabled(bool e)
{
    scrollEnabled_ = e;
    // Stops dragging by hand; setContentOffset() still works.
    pan_->setEnabled(e);
}

QPointF ScrollView::minimumOffset() const { return QPointF(-inset_.left, -inset_.top); }

QPointF ScrollView::maximumOffset() const
{
    const QPointF lo = minimumOffset();
    // Content 1000 high with a bottom inset of 50 in a 400 high view scrolls to 650. Content that
    // fits would give less than the minimum, so the minimum is used, which also keeps the range
    // valid for std::clamp.
    return QPointF(std::max(lo.x(), contentSize_.width() + inset_.right - bounds().width()),
                   std::max(lo.y(), contentSize_.height() + inset_.bottom - bounds().height()));
}

QPointF ScrollView::clampedOffset(const QPointF& p) const
{
    const QPointF lo = minimumOffset(), hi = maximumOffset();
    return QPointF(std::clamp(p.x(), lo.x(), hi.x()), std::clamp(p.y(), lo.y(), hi.y()));
}

void ScrollView::handlePan()
{
    auto self = weak();
    const auto state = pan_->state();
    if (state == GestureRecognizer::State::Began) {
        // A finger takes over from a running animation, and the drag starts from wherever that had
        // got to.
        animation_.reset();
        dragging_ = true;
        dragStart_ = contentOffset();
        if (ScrollViewDelegate* d = delegate_.get())
            d->scrollViewWillBeginDragging(*this);
        if (!self)
            return;
    }
    if (state == GestureRecognizer::State::Began || state == GestureRecognizer::State::Changed) {
        // The content follows the finger from where it touched down.
        const QPointF t = pan_->translationInView(nullptr);
        const bool canX = contentSize_.width() > bounds().width() || bounceHorizontal_;
        // When there is nothing to scroll sideways, the vertical direction can be dragged even if
        // the content fits.
        const bool canY = contentSize_.height() > bounds().height() || bounceVertical_ || !canX;
        QPointF p(canX ? dragStart_.x() - t.x() : contentOffset().x(), canY ? dragStart_.y() - t.y() : contentOffset().y());
        // Without bouncing the drag stops at the edges; otherwise it may pass them until
        // springBack().
        if (!bounces_)
            p = clampedOffset(p);
        setContentOffset(p);
        return;
    }
    if (state == GestureRecognizer::State::Ended || state == GestureRecognizer::State::Cancelled) {
        dragging_ = false;
        // Decided before the delegate is called, from the offset at which the finger let go.
        const bool springs = clampedOffset(contentOffset()) != contentOffset() || paging_;
        if (ScrollViewDelegate* d = delegate_.get())
            d->scrollViewDidEndDragging(*this, false);
        if (self && springs)
            springBack();
    }
}

void ScrollView::springBack()
{
    QPointF target = clampedOffset(contentOffset());
    if (paging_ && bounds().width() > 0 && bounds().height() > 0) {
        target.setX(std::round(target.x() / bounds().width()) * bounds().width());
        target.setY(std::round(target.y() / bounds().height()) * bounds().height());
        // Rounding to a page can pass the end: with width 320 and a maximum of 480, offset 480
        // rounds to 640 and is brought back to 480.
        target = clampedOffset(target);
    }
    setContentOffset(target, true);
}

}  // namespace kit::ui
