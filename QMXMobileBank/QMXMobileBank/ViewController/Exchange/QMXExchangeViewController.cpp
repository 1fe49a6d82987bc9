#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeViewController.h"

#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"
#include "QMXLibrary/Additions/UIViewWaitingView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXQueryExchangeDO.h"
#include "QMXMobileBank/Share/Model/VYKRequestListModel.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;
using Pull = UIScrollViewTZRPullToRefresh;

QMXExchangeViewController::QMXExchangeViewController() = default;

QMXExchangeViewController::~QMXExchangeViewController()
{
    if (requestOfLists_)
        requestOfLists_->modelCancleLoad();
}

void QMXExchangeViewController::initScrollView()
{
    QMXBaseScrollViewController::initScrollView();
    View* root = view();
    // Below the bar.
    const double top = navHeight();
    auto table = std::make_unique<TableView>(QRectF(0, top, root->bounds().width(), root->bounds().height() - top));
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    table->setBackgroundColor(QColor(238, 238, 238));
    table->setShowsSeparators(false);
    table->setShowsVerticalScrollIndicator(false);
    tableView_ = root->add(std::move(table));
    auto self = weakFactory_.getWeakPtr();
    Pull::setPullToRefreshHandler(*tableView_, [self] {
        if (auto* screen = self.get())
            screen->refreshData();
    });
    Pull::setPullToRefreshViewBackgroundColor(*tableView_, Qt::transparent);
    Pull::setPullToRefreshViewLoadedText(*tableView_, QStringLiteral("刷新完成!"));
    Pull::setPullToRefreshViewLoadingText(*tableView_, QStringLiteral("加载中..."));
    Pull::setPullToRefreshViewPullingText(*tableView_, QStringLiteral("下拉刷新..."));
    Pull::setPullToRefreshViewReleaseText(*tableView_, QStringLiteral("释放立即刷新..."));
}

void QMXExchangeViewController::viewDidLoad()
{
    QMXBaseScrollViewController::viewDidLoad();
    setTitle(QStringLiteral("外汇牌价"));
    setScrollView(tableView_);
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
    refreshData();
}

void QMXExchangeViewController::refreshData()
{
    if (!requestOfLists_) {
        requestOfLists_ = std::make_unique<VYKRequestListModel>();
        UIViewWaitingView::showWait(*tableView_, true);
    }
    // The path is plain ASCII: nothing to escape.
    requestOfLists_->setUrlString(QMXShareUtil::getServerURL(QString::fromLatin1(kService)));
    requestOfLists_->setPageNO(1);
    requestOfLists_->setPageSize(10);
    requestOfLists_->addDelegate(this);
    requestOfLists_->setResponseClass(VYKRequestListModel::responseClassOf<QMXQueryExchangeDO>());
    requestOfLists_->refresh();
}

void QMXExchangeViewController::loadMoreData()
{
    if (requestOfLists_)
        requestOfLists_->loadMore();
}

int QMXExchangeViewController::rowCount() const
{
    if (!requestOfLists_ || !requestOfLists_->arrayOfDatas())
        return 0;
    return static_cast<int>(requestOfLists_->arrayOfDatas()->size());
}

void QMXExchangeViewController::endLoading(VYKRequestListModel* model)
{
    UIViewWaitingView::showWait(*tableView_, false);
    if (model->isLoadmore())
        Pull::loadMoreFinished(*tableView_);
    else
        Pull::refreshFinished(*tableView_);
    // Also after a failure: a refused reply has emptied the model, and the
    // cards must not outnumber its rows.
    tableView_->reloadData();
}

void QMXExchangeViewController::modelFinishLoad(VYKRequestListModel* model)
{
    Pull::setNoMore(*tableView_, model->hasNomore());
    endLoading(model);
}

void QMXExchangeViewController::modelFailLoad(VYKRequestListModel* model, const QString&)
{
    // No message: the list stays as the model has it.
    endLoading(model);
}

int QMXExchangeViewController::numberOfSections(TableView&)
{
    return rowCount();
}

double QMXExchangeViewController::heightForRow(TableView&, IndexPath)
{
    return QMXExchangeCell::kHeight;
}

std::unique_ptr<View> QMXExchangeViewController::viewForHeader(TableView& table, int section)
{
    auto v = std::make_unique<View>(QRectF(0, 0, table.bounds().width(), section == 0 ? 0 : 10));
    v->setBackgroundColor(Qt::transparent);
    return v;
}

std::unique_ptr<TableViewCell> QMXExchangeViewController::cellForRow(TableView& table, IndexPath ip)
{
    auto cell = table.dequeueReusableCellOf<QMXExchangeCell>(QMXExchangeCell::kIdentifier);
    if (!cell)
        cell = std::make_unique<QMXExchangeCell>(table.bounds().width());
    if (ip.section >= 0 && ip.section < rowCount())
        cell->show(requestOfLists_->arrayOfDatas()->at(ip.section).value<QMXExchangeDO>());
    return cell;
}
