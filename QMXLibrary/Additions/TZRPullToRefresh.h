#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Types.h"
#include "kit/ui/View.h"

#include <QDateTime>
#include <QPointF>

#include <functional>
#include <optional>

namespace kit::ui {
class ImageView;
class Label;
class ScrollView;
}  // namespace kit::ui

// The pull view above (header: refresh handler set) or below (footer: only
// the load-more handler set) a scroll view's content. It follows the scroll
// view's offset and dragging flag; the owner ends every load with
// refreshFinished, since a loading view ignores scrolling.
class TZRPullToRefresh : public kit::ui::View {
public:
    enum class State : unsigned { Stopped = 1, Pulling = 2, Release = 3, Loading = 4, Loaded = 5, AllLoaded = 6 };
    static constexpr double kHeight = 60;
    static constexpr double kOffsetAnimationDuration = 0.35;
    static constexpr double kArrowAnimationDuration = 0.2;

    // Makes a pull view as a subview of `scrollView` (which owns it), in
    // state 1, observing the scroll view's offset.
    static TZRPullToRefresh* initWithScrollView(kit::ui::ScrollView& scrollView);
    ~TZRPullToRefresh() override;
    QString className() const override { return QStringLiteral("TZRPullToRefresh"); }

    using Handler = std::function<void()>;
    const Handler& pullToRefreshHandler() const { return refreshHandler_; }
    void setPullToRefreshHandler(Handler h)
    {
        refreshHandler_ = std::move(h);
        setNeedsLayout();
    }
    const Handler& pullToLoadMoreHandler() const { return loadMoreHandler_; }
    void setPullToLoadMoreHandler(Handler h)
    {
        loadMoreHandler_ = std::move(h);
        setNeedsLayout();
    }
    bool isHeader() const { return static_cast<bool>(refreshHandler_); }
    bool isFooter() const { return !refreshHandler_ && loadMoreHandler_; }

    const QString& pullingText() const { return pullingText_; }
    void setPullingText(const QString& t) { pullingText_ = t; }
    const QString& releaseText() const { return releaseText_; }
    void setReleaseText(const QString& t) { releaseText_ = t; }
    const QString& loadingText() const { return loadingText_; }
    void setLoadingText(const QString& t) { loadingText_ = t; }
    const QString& loadedText() const { return loadedText_; }
    void setLoadedText(const QString& t) { loadedText_ = t; }

    QColor arrowColor() const { return arrowColor_; }
    void setArrowColor(const QColor& c);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& c);
    void setActivityIndicatorViewStyle(kit::ui::ActivityIndicatorView::Style s);

    State state() const { return state_; }
    kit::ui::ScrollView* scrollView() const;
    kit::ui::EdgeInsets originalScrollViewContentInset() const { return originalInset_; }
    kit::ui::ImageView* arrow();
    kit::ui::ActivityIndicatorView* activityIndicatorView();
    kit::ui::Label* titleLabel() const { return titleLabel_; }
    kit::ui::Label* dateLabel();

    void triggerRefresh() { setState(State::Loading); }
    void refreshFinished();
    void stopAnimating() { setState(State::Stopped); }
    // "Last Updated: %@", or "Never" without a date.
    void setLastUpdatedDate(const std::optional<QDateTime>& date);
    // The title followed by the date; empty without a date.
    void setLastUpdatedDate(const std::optional<QDateTime>& date, const QString& title);
    // Stops following the scroll view.
    void removeKOV();
    bool isObservingScrollView() const { return static_cast<bool>(offsetObservation_); }

    // Set while an offset animation of any pull view runs.
    static bool isScrollViewAnimation();

    void layoutSubviews() override;

private:
    explicit TZRPullToRefresh(kit::ui::ScrollView& scrollView);
    void setState(State s);
    void enterHeaderState(State s);
    void enterFooterState(State s);
    void scrollViewDidChangeOffset(double y);
    void headerRules(double y, bool dragging);
    void footerRules(double y, bool dragging);
    void placeForScrollView();
    // Whether the other pull view of the scroll view is loading.
    bool siblingIsLoading() const;
    // The footer's end offset: the content's end, or the resting offset for
    // content shorter than the view that may still have more.
    std::optional<double> footerEnd() const;
    bool footerSitsOut() const;
    void setScrollViewContentOffset(const QPointF& p);
    void turnArrow(double angle, bool shown);
    void redrawArrow();
    QString formatted(const QDateTime& date) const;

    kit::core::WeakPtr<kit::ui::View> scrollView_;
    Handler refreshHandler_;
    Handler loadMoreHandler_;
    QString pullingText_, releaseText_, loadingText_, loadedText_;
    QColor arrowColor_;
    QColor textColor_;
    State state_ = State::Stopped;
    kit::ui::EdgeInsets originalInset_;
    kit::ui::ImageView* arrow_ = nullptr;
    kit::ui::ActivityIndicatorView* spinner_ = nullptr;
    kit::ui::Label* titleLabel_ = nullptr;
    kit::ui::Label* dateLabel_ = nullptr;
    kit::core::Subscription offsetObservation_;
    kit::core::WeakPtrFactory<TZRPullToRefresh> weakFactory_{this};
};
