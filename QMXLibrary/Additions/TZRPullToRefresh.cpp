/*
 * Drives a pull-to-refresh or load-more view as a state machine fed by a scroll view's offset.
 * Outside a load, an offset change places the view again, then goes to the header or footer rules,
 * which compare offset and dragging flag with thresholds and pick a state through setState.
 * Entering a state updates texts, spinner and arrow, may move the scroll view, and in Loading runs
 * the owner's handler. Scrolling is then ignored until refreshFinished or stopAnimating ends the
 * load. The handlers set decide the role, and without one the view neither places itself nor acts
 * on states.
 */
#include "QMXLibrary/Additions/TZRPullToRefresh.h"

#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"
#include "kit/core/Device.h"
#include "kit/core/RunLoop.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

using kit::ui::ScrollView;

namespace {

// Shared by all pull views: set when an offset move starts, cleared in its completion, and read by
// the header's Loaded step to delay its own move.
bool gScrollViewAnimation = false;

const QColor kSystemGray(142, 142, 147);
const QColor kSystemDarkGray(85, 85, 85);
constexpr QSizeF kArrowSize(22, 48);

}  // namespace

TZRPullToRefresh* TZRPullToRefresh::initWithScrollView(ScrollView& scrollView)
{
    return scrollView.add(std::unique_ptr<TZRPullToRefresh>(new TZRPullToRefresh(scrollView)));
}

TZRPullToRefresh::TZRPullToRefresh(ScrollView& scrollView) : scrollView_(scrollView.weak())
{
    setArrowColor(kSystemGray);
    setActivityIndicatorViewStyle(kit::ui::ActivityIndicatorView::Style::Gray);
    auto title = std::make_unique<kit::ui::Label>(QRectF(0, 20, 150, 20));
    title->setFont(kit::ui::systemFont(14, true));
    title->setBackgroundColor(Qt::transparent);
    title->setText(QStringLiteral("Pull to refresh..."));
    titleLabel_ = add(std::move(title));
    arrow();
    setTextColor(kSystemDarkGray);
    auto self = weakFactory_.getWeakPtr();
    offsetObservation_ = scrollView.observeContentOffset([self](ScrollView& sv) {
        if (self)
            self->scrollViewDidChangeOffset(sv.contentOffset().y());
    });
    originalInset_ = scrollView.contentInset();
    state_ = State::Stopped;
    // Any change of the scroll view's size resizes this view, which then
    // lays itself out again for the new frame.
    setAutoresizingMask(kit::ui::FlexibleWidth | kit::ui::FlexibleHeight);
}

TZRPullToRefresh::~TZRPullToRefresh() = default;

// scrollView_ is set only from a ScrollView in the constructor, which makes the downcast valid;
// the result is null once that view is gone, so callers check it.
ScrollView* TZRPullToRefresh::scrollView() const { return static_cast<ScrollView*>(scrollView_.get()); }

bool TZRPullToRefresh::isScrollViewAnimation() { return gScrollViewAnimation; }

kit::ui::ImageView* TZRPullToRefresh::arrow()
{
    if (!arrow_) {
        auto a = std::make_unique<kit::ui::ImageView>(QRectF(QPointF(0, 6), kArrowSize));
        a->setBackgroundColor(Qt::transparent);
        arrow_ = add(std::move(a));
        redrawArrow();
    }
    return arrow_;
}

kit::ui::ActivityIndicatorView* TZRPullToRefresh::activityIndicatorView()
{
    if (!spinner_) {
        auto s = std::make_unique<kit::ui::ActivityIndicatorView>(kit::ui::ActivityIndicatorView::Style::Gray);
        s->setHidesWhenStopped(true);
        spinner_ = add(std::move(s));
    }
    return spinner_;
}

// The first call creates the label and shifts the title from y 20 to 12, making room for the date
// line at 28. Even a caller that only wants to read it changes the layout.
kit::ui::Label* TZRPullToRefresh::dateLabel()
{
    if (!dateLabel_) {
        auto d = std::make_unique<kit::ui::Label>(QRectF(titleLabel_->frame().x(), 28, 220, 20));
        d->setFont(kit::ui::systemFont(12));
        d->setBackgroundColor(Qt::transparent);
        d->setTextColor(textColor_);
        dateLabel_ = add(std::move(d));
        QRectF f = titleLabel_->frame();
        f.moveTop(12);
        titleLabel_->setFrame(f);
    }
    return dateLabel_;
}

void TZRPullToRefresh::setArrowColor(const QColor& c)
{
    arrowColor_ = c;
    if (arrow_)
        redrawArrow();
}

void TZRPullToRefresh::redrawArrow()
{
    // A downward arrow in the arrow colour; the pulling state shows it as
    // drawn, the release state turns it over.
    const double scale = kit::core::Device::profile().scale;
    // At scale 2 the 22 by 48 point arrow becomes 44 by 96 pixels; the painter is scaled alike, so
    // the shape below stays in points.
    QImage pixels((kArrowSize * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    QPainter p(&pixels);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    QPainterPath shape;
    shape.addRect(QRectF(8, 4, 6, 28));
    shape.moveTo(1, 28);
    shape.lineTo(21, 28);
    shape.lineTo(11, 44);
    shape.closeSubpath();
    // Shaft (y 4 to 32) and head (y 28 to 44) overlap; the default odd-even rule would leave a
    // hole there.
    shape.setFillRule(Qt::WindingFill);
    p.fillPath(shape.simplified(), arrowColor_);
    p.end();
    arrow_->setImage(kit::ui::Image(pixels, scale));
}

void TZRPullToRefresh::setTextColor(const QColor& c)
{
    textColor_ = c;
    titleLabel_->setTextColor(c);
    if (dateLabel_)
        dateLabel_->setTextColor(c);
}

void TZRPullToRefresh::setActivityIndicatorViewStyle(kit::ui::ActivityIndicatorView::Style s)
{
    activityIndicatorView()->setStyle(s);
}

QString TZRPullToRefresh::formatted(const QDateTime& date) const
{
    const QLocale locale(kit::core::Device::profile().locale);
    return locale.toString(date.toLocalTime(), QLocale::ShortFormat);
}

void TZRPullToRefresh::setLastUpdatedDate(const std::optional<QDateTime>& date)
{
    dateLabel()->setText(date ? QStringLiteral("Last Updated: %1").arg(formatted(*date)) : QStringLiteral("Never"));
}

void TZRPullToRefresh::setLastUpdatedDate(const std::optional<QDateTime>& date, const QString& title)
{
    dateLabel()->setText(date ? title + formatted(*date) : QString());
}

void TZRPullToRefresh::removeKOV() { offsetObservation_.reset(); }

// The layout request lets the view take up a content size the load has changed. The current state
// is not checked, so Loaded is entered whatever came before.
void TZRPullToRefresh::refreshFinished()
{
    setNeedsLayout();
    setState(State::Loaded);
}

void TZRPullToRefresh::layoutSubviews()
{
    placeForScrollView();
}

// Reads the inset again because the rules and footerEnd work from originalInset_. Arrow and labels
// form a 200 point block centred in the superview: at width 375, (375 - 200) / 2 = 87.5 puts the
// arrow at 88 and the labels at ceil(131.5) = 132.
void TZRPullToRefresh::placeForScrollView()
{
    ScrollView* sv = scrollView();
    if (!sv || (!isHeader() && !isFooter()))
        return;
    originalInset_ = sv->contentInset();
    const double w = superview() ? superview()->bounds().width() : 0;
    const double left = std::ceil((w - 200) / 2);
    auto moveX = [](kit::ui::View* v, double x) {
        if (!v)
            return;
        QRectF f = v->frame();
        f.moveLeft(x);
        v->setFrame(f);
    };
    moveX(titleLabel_, std::ceil((w - 200) / 2 + 44));
    moveX(dateLabel_, std::ceil((w - 200) / 2 + 44));
    moveX(arrow(), left);
    activityIndicatorView()->setCenter(arrow_->center());
    if (isHeader()) {
        // With a top inset of 64 and a beginning offset of -64 the frame's top is -60 - (64 - 64)
        // = -60, just above the content.
        const double beginY = UIScrollViewTZRPullToRefresh::theBeiginContentOffset(*sv).y();
        setFrame(QRectF(0, -kHeight - (originalInset_.top + beginY), sv->bounds().width(), kHeight));
        return;
    }
    setHidden(footerSitsOut());
    setFrame(QRectF(0, sv->contentSize().height(), sv->bounds().width(), kHeight));
}

bool TZRPullToRefresh::footerSitsOut() const
{
    // Content shorter than the view that may still grow keeps its footer, so
    // a first page that does not fill the view can still load the next.
    const ScrollView* sv = scrollView();
    return sv && sv->contentSize().height() < sv->frame().height() && UIScrollViewTZRPullToRefresh::noMore(*sv);
}

// Content 1000 high in a view of 600 ends at offset 400. Content of 300, or exactly 600, has no
// positive end: the resting offset stands in while more may come, otherwise there is no end and
// dragging cannot start a pull.
std::optional<double> TZRPullToRefresh::footerEnd() const
{
    const ScrollView* sv = scrollView();
    if (!sv)
        return std::nullopt;
    const double d = sv->contentSize().height() - sv->frame().height();
    if (d > 0)
        return d;
    if (UIScrollViewTZRPullToRefresh::noMore(*sv))
        return std::nullopt;
    return -originalInset_.top;
}

bool TZRPullToRefresh::siblingIsLoading() const
{
    const ScrollView* sv = scrollView();
    if (!sv)
        return false;
    for (kit::ui::View* child : sv->subviews())
        if (auto* other = dynamic_cast<TZRPullToRefresh*>(child); other && other != this && other->state_ == State::Loading)
            return true;
    return false;
}

void TZRPullToRefresh::scrollViewDidChangeOffset(double y)
{
    ScrollView* sv = scrollView();
    if (!sv || state_ == State::Loading)
        return;
    placeForScrollView();
    if (isHeader())
        headerRules(y, sv->isDragging());
    else if (isFooter())
        footerRules(y, sv->isDragging());
}

// The thresholds are offsets: with inset 64 and the frame's top at -60, rest is -64 and whole is
// -124. A drag to -100 gives Pulling, one on to -130 gives Release, and letting go then gives
// Loading. Dragging back to -100 before letting go returns to Pulling.
void TZRPullToRefresh::headerRules(double y, bool dragging)
{
    const double top = originalInset_.top;
    const double rest = -top;
    const double whole = frame().y() - top;
    if (state_ == State::Loading)
        return;
    if (state_ == State::Loaded)
        return setState(State::Stopped);
    // Checked before the offset tests, so the spring back after letting go cannot cancel the load.
    // A release while the other pull view loads ends in Stopped instead.
    if (!dragging && state_ == State::Release)
        return setState(siblingIsLoading() ? State::Stopped : State::Loading);
    if (whole < y && y < rest && dragging)
        return setState(State::Pulling);
    // Release is reached only from Pulling, so an offset that jumps past the threshold from
    // Stopped arms nothing.
    if (y < whole && dragging && state_ == State::Pulling)
        return setState(State::Release);
    if (y >= rest && state_ != State::Stopped)
        return setState(State::Stopped);
}

// Mirrors headerRules at the content's end: with the end at 400, a drag to 430 gives Pulling and
// one on to 460 or more gives Release. The caller has already checked the scroll view.
void TZRPullToRefresh::footerRules(double y, bool dragging)
{
    const ScrollView* sv = scrollView();
    const bool noMore = UIScrollViewTZRPullToRefresh::noMore(*sv);
    const std::optional<double> end = footerEnd();
    if (state_ == State::Loading)
        return;
    if (state_ == State::AllLoaded && noMore)
        return;
    if (state_ == State::Loaded)
        return setState(noMore ? State::AllLoaded : State::Stopped);
    if (!dragging && state_ == State::Release)
        return setState(siblingIsLoading() ? State::Stopped : State::Loading);
    if (!end)
        return;
    const double d = *end;
    if (d < y && y < d + kHeight && dragging) {
        setState(State::Pulling);
        if (noMore)
            setState(State::AllLoaded);
        return;
    }
    if (y >= d + kHeight && dragging && state_ == State::Pulling)
        return setState(State::Release);
    if (y < d && state_ != State::Stopped)
        return setState(State::Stopped);
}

// state_ is written before the state's actions because those move the offset, which can call
// scrollViewDidChangeOffset again; a Loading view must already ignore that call. Entering the
// current state again repeats its actions, and triggerRefresh gets here without the sibling check.
void TZRPullToRefresh::setState(State s)
{
    state_ = s;
    if (isHeader())
        enterHeaderState(s);
    else if (isFooter())
        enterFooterState(s);
}

void TZRPullToRefresh::enterHeaderState(State s)
{
    ScrollView* sv = scrollView();
    if (!sv)
        return;
    const double top = sv->contentInset().top;
    switch (s) {
    case State::Stopped:
        activityIndicatorView()->stopAnimating();
        setScrollViewContentOffset(QPointF(sv->contentOffset().x(), -top));
        turnArrow(0, false);
        break;
    case State::Pulling:
        titleLabel_->setText(pullingText_);
        // Undoes the fade to alpha 0 that follows an offset move in Stopped.
        arrow()->setAlpha(1);
        activityIndicatorView()->stopAnimating();
        turnArrow(0, true);
        break;
    case State::Release:
        titleLabel_->setText(releaseText_);
        turnArrow(std::numbers::pi, true);
        break;
    case State::Loading: {
        titleLabel_->setText(loadingText_);
        activityIndicatorView()->startAnimating();
        setScrollViewContentOffset(QPointF(0, frame().y() - top));
        turnArrow(0, false);
        // Both flags are set before the handler, which may finish the load, and so change the
        // state, before it returns.
        UIScrollViewTZRPullToRefresh::setRefresh(*sv, true);
        UIScrollViewTZRPullToRefresh::setLoadMore(*sv, false);
        const Handler handler = refreshHandler_;  // the handler may replace itself
        handler();
        break;
    }
    case State::Loaded: {
        titleLabel_->setText(loadedText_);
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(
            static_cast<qint64>(kit::core::RunLoop::main().clock().now() * 1000));
        setLastUpdatedDate(now, QStringLiteral("上次更新时间："));
        activityIndicatorView()->stopAnimating();
        auto back = [self = weakFactory_.getWeakPtr()] {
            if (!self || !self->scrollView())
                return;
            self->setScrollViewContentOffset(QPointF(0, -self->scrollView()->contentInset().top));
        };
        // A handler that finishes at once gets here while the move into Loading still runs; the
        // return then waits 0.35 seconds, and the weak pointer covers a view removed meanwhile.
        if (gScrollViewAnimation)
            kit::core::RunLoop::main().after(kOffsetAnimationDuration, back);
        else
            back();
        turnArrow(0, false);
        break;
    }
    case State::AllLoaded:
        break;
    }
}

void TZRPullToRefresh::enterFooterState(State s)
{
    ScrollView* sv = scrollView();
    if (!sv)
        return;
    const std::optional<double> end = footerEnd();
    switch (s) {
    case State::Stopped:
        // Hidden without moving the offset, as there is no end to return to.
        if (!end || footerSitsOut()) {
            setHidden(true);
            break;
        }
        activityIndicatorView()->stopAnimating();
        setScrollViewContentOffset(QPointF(0, *end));
        turnArrow(0, false);
        break;
    case State::Pulling:
        arrow()->setHidden(false);
        titleLabel_->setText(pullingText_);
        arrow_->setAlpha(1);
        activityIndicatorView()->stopAnimating();
        // The angles are the header's turned round: the footer's arrow points up while pulling and
        // down on release.
        turnArrow(std::numbers::pi, true);
        break;
    case State::Release:
        arrow()->setHidden(false);
        titleLabel_->setText(releaseText_);
        turnArrow(0, true);
        break;
    case State::Loading: {
        activityIndicatorView()->setHidden(false);
        titleLabel_->setText(loadingText_);
        spinner_->startAnimating();
        // An end of 400 scrolls to 460, showing the whole 60 point footer.
        if (end)
            setScrollViewContentOffset(QPointF(0, *end + kHeight));
        turnArrow(0, false);
        UIScrollViewTZRPullToRefresh::setLoadMore(*sv, true);
        UIScrollViewTZRPullToRefresh::setRefresh(*sv, false);
        const Handler handler = loadMoreHandler_;
        handler();
        break;
    }
    case State::Loaded:
        if (UIScrollViewTZRPullToRefresh::noMore(*sv)) {
            setState(State::AllLoaded);
            break;
        }
        titleLabel_->setText(loadedText_);
        activityIndicatorView()->stopAnimating();
        if (end)
            setScrollViewContentOffset(QPointF(0, *end));
        turnArrow(0, false);
        break;
    case State::AllLoaded:
        activityIndicatorView()->setHidden(true);
        arrow()->setHidden(true);
        titleLabel_->setText(QStringLiteral("已加载全部数据"));
        break;
    }
}

void TZRPullToRefresh::turnArrow(double angle, bool shown)
{
    kit::ui::ImageView* a = arrow();
    kit::ui::Animator::animate(kArrowAnimationDuration, [a, angle, shown] {
        a->layer().setTransform(kit::ui::Transform3D::makeRotation(angle, 0, 0, 1));
        a->layer().setOpacity(shown ? 1 : 0);
    });
}

void TZRPullToRefresh::setScrollViewContentOffset(const QPointF& p)
{
    ScrollView* sv = scrollView();
    if (!sv)
        return;
    gScrollViewAnimation = true;
    auto self = weakFactory_.getWeakPtr();
    // The offset takes its new value at once (observers see it once); the
    // picture follows over the animation.
    kit::ui::Animator::animate(kOffsetAnimationDuration, [sv, p] { sv->setContentOffset(p, false); },
                               [self](bool) {
                                   // Cleared before the check on self, so the shared flag does not
                                   // stay set when the view is gone.
                                   gScrollViewAnimation = false;
                                   // The arrow fades only if the view is still Stopped; a pull
                                   // begun during the 0.35 seconds keeps it visible.
                                   if (!self || self->state_ != State::Stopped || !self->arrow_)
                                       return;
                                   kit::ui::ImageView* a = self->arrow_;
                                   kit::ui::Animator::animate(kArrowAnimationDuration, [a] { a->setAlpha(0); });
                               });
}
