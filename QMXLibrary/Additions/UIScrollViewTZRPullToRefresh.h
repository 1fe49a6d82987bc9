#pragma once

#include "QMXLibrary/Additions/TZRPullToRefresh.h"

#include <QColor>
#include <QPointF>
#include <QString>

namespace kit::ui {
class Label;
class ScrollView;
}  // namespace kit::ui

// Pull-to-refresh on any scroll view: the header and footer pull views and
// the paging flags that the list screens keep on their table.
class UIScrollViewTZRPullToRefresh {
public:
    static constexpr const char* kPageNumberKey = "TablePageNumber";

    // Each makes its pull view once; a second call only swaps the handler.
    static void setPullToRefreshHandler(kit::ui::ScrollView& sv, TZRPullToRefresh::Handler handler);
    static void setPullToLoadMoreHandler(kit::ui::ScrollView& sv, TZRPullToRefresh::Handler handler);
    static TZRPullToRefresh* pullToRefreshView(const kit::ui::ScrollView& sv);
    static TZRPullToRefresh* pullToLoadMoreView(const kit::ui::ScrollView& sv);
    static void refreshFinished(kit::ui::ScrollView& sv);
    static void loadMoreFinished(kit::ui::ScrollView& sv);

    // Missing views ignore these.
    static void setPullToRefreshViewBackgroundColor(kit::ui::ScrollView& sv, const QColor& c);
    static void setPullToRefreshViewActivityIndicatorStyle(kit::ui::ScrollView& sv, kit::ui::ActivityIndicatorView::Style s);
    static void setPullToRefreshViewPullingText(kit::ui::ScrollView& sv, const QString& t);
    static void setPullToRefreshViewReleaseText(kit::ui::ScrollView& sv, const QString& t);
    static void setPullToRefreshViewLoadingText(kit::ui::ScrollView& sv, const QString& t);
    static void setPullToRefreshViewLoadedText(kit::ui::ScrollView& sv, const QString& t);
    static void setPullToLoadMoreViewBackgroundColor(kit::ui::ScrollView& sv, const QColor& c);
    static void setPullToLoadMoreViewActivityIndicatorStyle(kit::ui::ScrollView& sv, kit::ui::ActivityIndicatorView::Style s);
    static void setPullToLoadMoreViewPullingText(kit::ui::ScrollView& sv, const QString& t);
    static void setPullToLoadMoreViewReleaseText(kit::ui::ScrollView& sv, const QString& t);
    static void setPullToLoadMoreViewLoadingText(kit::ui::ScrollView& sv, const QString& t);
    static void setPullToLoadMoreViewLoadedText(kit::ui::ScrollView& sv, const QString& t);
    static kit::ui::Label* pullToRefreshLabel(const kit::ui::ScrollView& sv);
    static kit::ui::Label* pullToLoadMoreLabel(const kit::ui::ScrollView& sv);

    // Shifts the header's place; (0, 0) unless the owner gives a source.
    static QPointF theBeiginContentOffset(const kit::ui::ScrollView& sv);
    static void setBeginContentOffsetSource(kit::ui::ScrollView& sv, std::function<QPointF()> source);

    static bool noMore(const kit::ui::ScrollView& sv);
    static void setNoMore(kit::ui::ScrollView& sv, bool v);
    static bool isRefresh(const kit::ui::ScrollView& sv);
    static void setRefresh(kit::ui::ScrollView& sv, bool v);
    static bool isLoadMore(const kit::ui::ScrollView& sv);
    static void setLoadMore(kit::ui::ScrollView& sv, bool v);
    // The owner's own page counter; no pull view touches it.
    static unsigned long pageNumber(const kit::ui::ScrollView& sv);
    static void setPageNumber(kit::ui::ScrollView& sv, unsigned long n);
};
