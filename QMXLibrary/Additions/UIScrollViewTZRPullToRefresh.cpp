/*
 * Gives a scroll view its pull-to-refresh and load-more functions without a subclass. The pull
 * views are found by searching the scroll view's direct children on each call, so no pointer to
 * them is kept here. The flags, the page number and the offset source live in
 * UIScrollViewAssociations instead: getters read them through find() and fall back to defaults,
 * while setters go through of() and attach the store when needed. Styling and finishing calls
 * reach only a pull view that already exists, so the handler has to be set first.
 */
#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"

#include "QMXLibrary/Additions/UIScrollViewAssociations.h"
#include "kit/ui/ScrollView.h"

using kit::ui::ScrollView;

namespace {

// The first child of the wanted kind wins. Header and footer share one class, so the view's own
// isHeader() or isFooter() tells them apart; a pull view that answers false to both is not found
// by either search.
TZRPullToRefresh* findPullView(const ScrollView& sv, bool header)
{
    for (kit::ui::View* child : sv.subviews())
        if (auto* v = dynamic_cast<TZRPullToRefresh*>(child); v && (header ? v->isHeader() : v->isFooter()))
            return v;
    return nullptr;
}

// Runs `f` on the view, or does nothing when there is none, so callers need no null check of their
// own.
template <class F>
void withView(TZRPullToRefresh* v, F f)
{
    if (v)
        f(*v);
}

}  // namespace

void UIScrollViewTZRPullToRefresh::setPullToRefreshHandler(ScrollView& sv, TZRPullToRefresh::Handler handler)
{
    // An existing header is looked up first and reused, which keeps its texts and colours when the
    // handler is swapped. Only when there is none is a new pull view made for the scroll view.
    TZRPullToRefresh* v = pullToRefreshView(sv);
    (v ? v : TZRPullToRefresh::initWithScrollView(sv))->setPullToRefreshHandler(std::move(handler));
}

void UIScrollViewTZRPullToRefresh::setPullToLoadMoreHandler(ScrollView& sv, TZRPullToRefresh::Handler handler)
{
    // The same steps for the footer, searched for separately, so a header already present is not
    // reused as the footer.
    TZRPullToRefresh* v = pullToLoadMoreView(sv);
    (v ? v : TZRPullToRefresh::initWithScrollView(sv))->setPullToLoadMoreHandler(std::move(handler));
}

TZRPullToRefresh* UIScrollViewTZRPullToRefresh::pullToRefreshView(const ScrollView& sv) { return findPullView(sv, true); }
TZRPullToRefresh* UIScrollViewTZRPullToRefresh::pullToLoadMoreView(const ScrollView& sv) { return findPullView(sv, false); }

void UIScrollViewTZRPullToRefresh::refreshFinished(ScrollView& sv)
{
    withView(pullToRefreshView(sv), [](TZRPullToRefresh& v) { v.refreshFinished(); });
}

void UIScrollViewTZRPullToRefresh::loadMoreFinished(ScrollView& sv)
{
    // The footer ends its loading through the same refreshFinished() as the header; only the
    // lookup differs.
    withView(pullToLoadMoreView(sv), [](TZRPullToRefresh& v) { v.refreshFinished(); });
}

// Defines one styling setter: `Find` picks the header or the footer, and `Call` is the pull view
// method that gets the value. Capturing the value by reference is fine because the lambda runs
// before the setter returns.
#define QMX_FORWARD(Name, Type, Find, Call)                                                 \
    void UIScrollViewTZRPullToRefresh::Name(ScrollView& sv, Type value)                     \
    {                                                                                       \
        withView(Find(sv), [&value](TZRPullToRefresh& v) { v.Call(value); });               \
    }

// For example, this line defines a function that finds the header and calls
// setBackgroundColor(value) on it. A setter's declaration in the header must match the name and
// type given here.
QMX_FORWARD(setPullToRefreshViewBackgroundColor, const QColor&, pullToRefreshView, setBackgroundColor)
QMX_FORWARD(setPullToRefreshViewActivityIndicatorStyle, kit::ui::ActivityIndicatorView::Style, pullToRefreshView,
            setActivityIndicatorViewStyle)
QMX_FORWARD(setPullToRefreshViewPullingText, const QString&, pullToRefreshView, setPullingText)
QMX_FORWARD(setPullToRefreshViewReleaseText, const QString&, pullToRefreshView, setReleaseText)
QMX_FORWARD(setPullToRefreshViewLoadingText, const QString&, pullToRefreshView, setLoadingText)
QMX_FORWARD(setPullToRefreshViewLoadedText, const QString&, pullToRefreshView, setLoadedText)
QMX_FORWARD(setPullToLoadMoreViewBackgroundColor, const QColor&, pullToLoadMoreView, setBackgroundColor)
QMX_FORWARD(setPullToLoadMoreViewActivityIndicatorStyle, kit::ui::ActivityIndicatorView::Style, pullToLoadMoreView,
            setActivityIndicatorViewStyle)
QMX_FORWARD(setPullToLoadMoreViewPullingText, const QString&, pullToLoadMoreView, setPullingText)
QMX_FORWARD(setPullToLoadMoreViewReleaseText, const QString&, pullToLoadMoreView, setReleaseText)
QMX_FORWARD(setPullToLoadMoreViewLoadingText, const QString&, pullToLoadMoreView, setLoadingText)
QMX_FORWARD(setPullToLoadMoreViewLoadedText, const QString&, pullToLoadMoreView, setLoadedText)

#undef QMX_FORWARD

kit::ui::Label* UIScrollViewTZRPullToRefresh::pullToRefreshLabel(const ScrollView& sv)
{
    TZRPullToRefresh* v = pullToRefreshView(sv);
    // Null while there is no header, so callers must check before using the label.
    return v ? v->titleLabel() : nullptr;
}

kit::ui::Label* UIScrollViewTZRPullToRefresh::pullToLoadMoreLabel(const ScrollView& sv)
{
    TZRPullToRefresh* v = pullToLoadMoreView(sv);
    return v ? v->titleLabel() : nullptr;
}

QPointF UIScrollViewTZRPullToRefresh::theBeiginContentOffset(const ScrollView& sv)
{
    const UIScrollViewAssociations* a = UIScrollViewAssociations::find(sv);
    // The source is called on each query and its result is not stored here, so the answer can
    // follow the owner's current state. An empty function counts as no source.
    return a && a->beginContentOffset ? a->beginContentOffset() : QPointF();
}

void UIScrollViewTZRPullToRefresh::setBeginContentOffsetSource(ScrollView& sv, std::function<QPointF()> source)
{
    UIScrollViewAssociations::of(sv).beginContentOffset = std::move(source);
}

bool UIScrollViewTZRPullToRefresh::noMore(const ScrollView& sv)
{
    const UIScrollViewAssociations* a = UIScrollViewAssociations::find(sv);
    // False both when nothing is attached and when the flag was never set; asking does not attach
    // the store.
    return a && a->noMore;
}

// Attaches the store even when `v` is false.
void UIScrollViewTZRPullToRefresh::setNoMore(ScrollView& sv, bool v) { UIScrollViewAssociations::of(sv).noMore = v; }

bool UIScrollViewTZRPullToRefresh::isRefresh(const ScrollView& sv)
{
    const UIScrollViewAssociations* a = UIScrollViewAssociations::find(sv);
    return a && a->isRefresh;
}

void UIScrollViewTZRPullToRefresh::setRefresh(ScrollView& sv, bool v) { UIScrollViewAssociations::of(sv).isRefresh = v; }

bool UIScrollViewTZRPullToRefresh::isLoadMore(const ScrollView& sv)
{
    const UIScrollViewAssociations* a = UIScrollViewAssociations::find(sv);
    return a && a->isLoadMore;
}

void UIScrollViewTZRPullToRefresh::setLoadMore(ScrollView& sv, bool v) { UIScrollViewAssociations::of(sv).isLoadMore = v; }

unsigned long UIScrollViewTZRPullToRefresh::pageNumber(const ScrollView& sv)
{
    const UIScrollViewAssociations* a = UIScrollViewAssociations::find(sv);
    // Counting starts at 0, which is also the answer while nothing is attached.
    return a ? a->pageNumber : 0;
}

void UIScrollViewTZRPullToRefresh::setPageNumber(ScrollView& sv, unsigned long n)
{
    UIScrollViewAssociations::of(sv).pageNumber = n;
}
