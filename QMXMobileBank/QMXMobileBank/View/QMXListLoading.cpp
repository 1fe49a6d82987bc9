/*
 * Shared steps for screens that show a paged request model in a table. The install methods set the
 * pull handlers and texts, loadFirstPage configures the model and sends the request, and
 * finishLoad or endLoading closes a load and redraws the rows. The class holds no state: progress
 * lives in the model and in the list's pull views.
 */
#include "QMXMobileBank/QMXMobileBank/View/QMXListLoading.h"

#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"
#include "QMXLibrary/Additions/UIViewWaitingView.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;
using Pull = UIScrollViewTZRPullToRefresh;

void QMXListLoading::installPullToRefresh(ScrollView& list, std::function<void()> refresh)
{
    // The handler is set before the texts and colour that dress its pull view.
    Pull::setPullToRefreshHandler(list, std::move(refresh));
    Pull::setPullToRefreshViewBackgroundColor(list, Qt::transparent);
    Pull::setPullToRefreshViewLoadedText(list, QStringLiteral("刷新完成!"));
    Pull::setPullToRefreshViewLoadingText(list, QStringLiteral("加载中..."));
    Pull::setPullToRefreshViewPullingText(list, QStringLiteral("下拉刷新..."));
    Pull::setPullToRefreshViewReleaseText(list, QStringLiteral("释放立即刷新..."));
}

void QMXListLoading::installPullToLoadMore(ScrollView& list, std::function<void()> loadMore)
{
    Pull::setPullToLoadMoreHandler(list, std::move(loadMore));
    Pull::setPullToLoadMoreViewBackgroundColor(list, Qt::transparent);
    Pull::setPullToLoadMoreViewLoadedText(list, QStringLiteral("完成!"));
    Pull::setPullToLoadMoreViewLoadingText(list, QStringLiteral("加载中..."));
    Pull::setPullToLoadMoreViewPullingText(list, QStringLiteral("上拉加载更多..."));
    Pull::setPullToLoadMoreViewReleaseText(list, QStringLiteral("释放立即加载..."));
}

void QMXListLoading::loadFirstPage(VYKRequestListModel& model, const QString& path, int pageSize,
                                   VYKRequestListModelDelegate* listener, VYKRequestListModel::ResponseClass reply)
{
    // Address, page, size, listener and reply type are all in place before refresh, so the request
    // and its answer use them.
    model.setUrlString(QMXShareUtil::getServerURL(path));
    model.setPageNO(1);
    model.setPageSize(static_cast<quint64>(pageSize));
    model.addDelegate(listener);
    model.setResponseClass(std::move(reply));
    model.refresh();
}

void QMXListLoading::endLoading(TableView& table, bool loadMore)
{
    // The wait view goes on both paths, since a first load and a pull can end here alike.
    UIViewWaitingView::showWait(table, false);
    if (loadMore)
        Pull::loadMoreFinished(table);
    else
        Pull::refreshFinished(table);
    // Reloads last, after the pull state has ended, so the table asks for rows once the load is
    // closed.
    table.reloadData();
}

void QMXListLoading::finishLoad(TableView& table, const VYKRequestListModel& model)
{
    // Whether more pages follow is set before the load-more view is told it has finished, so it
    // ends in the right state.
    Pull::setNoMore(table, model.hasNomore());
    endLoading(table, model.isLoadmore());
}

int QMXListLoading::rowCount(const VYKRequestListModel* model)
{
    // A missing model and one without a data array both count as 0 rows, so a table can ask before
    // a reply arrives.
    if (!model || !model->arrayOfDatas())
        return 0;
    return static_cast<int>(model->arrayOfDatas()->size());
}
