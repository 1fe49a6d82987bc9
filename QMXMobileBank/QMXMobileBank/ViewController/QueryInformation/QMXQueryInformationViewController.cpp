#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXQueryInformationViewController.h"

#include "QMXLibrary/Additions/UIAlertViewBlock.h"
#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"
#include "QMXLibrary/Additions/UIViewWaitingView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXInformationCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXInformationDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXInformationDetailViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXQueryInformationDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/VYKQueryInfoListModel.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

#include <QUrl>

using namespace kit::ui;
using Pull = UIScrollViewTZRPullToRefresh;

QMXQueryInformationViewController::QMXQueryInformationViewController() = default;

QMXQueryInformationViewController::~QMXQueryInformationViewController()
{
    if (requestOfLists_)
        requestOfLists_->modelCancleLoad();
}

void QMXQueryInformationViewController::initScrollView()
{
    QMXBaseScrollViewController::initScrollView();
    View* root = view();
    const double top = navHeight();
    auto table = std::make_unique<TableView>(QRectF(0, top, root->bounds().width(), root->bounds().height() - top));
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    table->setShowsSeparators(false);
    table->setShowsVerticalScrollIndicator(false);
    tableView_ = root->add(std::move(table));
    auto self = weakFactory_.getWeakPtr();
    Pull::setPullToRefreshHandler(*tableView_, [self] {
        if (auto* screen = self.get())
            screen->refreshData();
    });
    Pull::setPullToLoadMoreHandler(*tableView_, [self] {
        if (auto* screen = self.get())
            screen->loadMoreData();
    });
    Pull::setPullToRefreshViewLoadedText(*tableView_, QStringLiteral("刷新完成!"));
    Pull::setPullToRefreshViewLoadingText(*tableView_, QStringLiteral("加载中..."));
    Pull::setPullToRefreshViewPullingText(*tableView_, QStringLiteral("下拉刷新..."));
    Pull::setPullToRefreshViewReleaseText(*tableView_, QStringLiteral("释放立即刷新..."));
    Pull::setPullToLoadMoreViewLoadedText(*tableView_, QStringLiteral("完成!"));
    Pull::setPullToLoadMoreViewLoadingText(*tableView_, QStringLiteral("加载中..."));
    Pull::setPullToLoadMoreViewPullingText(*tableView_, QStringLiteral("上拉加载更多..."));
    Pull::setPullToLoadMoreViewReleaseText(*tableView_, QStringLiteral("释放立即加载..."));
    Pull::setPullToRefreshViewBackgroundColor(*tableView_, Qt::transparent);
    Pull::setPullToLoadMoreViewBackgroundColor(*tableView_, Qt::transparent);
}

void QMXQueryInformationViewController::viewDidLoad()
{
    QMXBaseScrollViewController::viewDidLoad();
    setScrollView(tableView_);
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
    refreshData();
}

void QMXQueryInformationViewController::refreshData()
{
    if (!requestOfLists_) {
        requestOfLists_ = std::make_unique<VYKQueryInfoListModel>();
        UIViewWaitingView::showWait(*tableView_, true);
        // Only this screen's own model sends it away.
        auto self = weakFactory_.getWeakPtr();
        noData_ = kit::core::NotificationCenter::defaultCenter().observe(
            QStringLiteral("BankofMessage"), static_cast<VYKRequestListModel*>(requestOfLists_.get()),
            [self](const kit::core::Notification&) {
                if (auto* screen = self.get())
                    screen->showNoData();
            });
    }
    // The type goes into a query value: percent-encoded on its own.
    const QString path = QString::fromLatin1(kService)
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(type_)))
                             .arg(1)
                             .arg(kPageSize);
    requestOfLists_->setUrlString(QMXShareUtil::getServerURL(path));
    requestOfLists_->setPageNO(1);
    requestOfLists_->setPageSize(kPageSize);
    requestOfLists_->addDelegate(this);
    requestOfLists_->setResponseClass(VYKRequestListModel::responseClassOf<QMXQueryInformationDO>());
    requestOfLists_->refresh();
}

void QMXQueryInformationViewController::loadMoreData()
{
    if (requestOfLists_)
        requestOfLists_->loadMore();
}

int QMXQueryInformationViewController::rowCount() const
{
    if (!requestOfLists_ || !requestOfLists_->arrayOfDatas())
        return 0;
    return static_cast<int>(requestOfLists_->arrayOfDatas()->size());
}

void QMXQueryInformationViewController::endLoading(VYKRequestListModel* model)
{
    UIViewWaitingView::showWait(*tableView_, false);
    if (model->isLoadmore())
        Pull::loadMoreFinished(*tableView_);
    else
        Pull::refreshFinished(*tableView_);
    tableView_->reloadData();
}

void QMXQueryInformationViewController::modelFinishLoad(VYKRequestListModel* model)
{
    Pull::setNoMore(*tableView_, model->hasNomore());
    endLoading(model);
}

void QMXQueryInformationViewController::modelFailLoad(VYKRequestListModel* model, const QString&)
{
    endLoading(model);
}

void QMXQueryInformationViewController::showNoData()
{
    // The list does not wait behind the alert.
    UIViewWaitingView::showWait(*tableView_, false);
    Pull::refreshFinished(*tableView_);
    Pull::loadMoreFinished(*tableView_);
    auto self = weakFactory_.getWeakPtr();
    UIAlertViewBlock::alertWithTitle(QStringLiteral("温馨提示"), QStringLiteral("无相关数据"),
                                     [self](int) {
                                         auto* screen = self.get();
                                         if (!screen)
                                             return;
                                         NavigationController* nav = screen->navigationController();
                                         if (nav && nav->topViewController() == screen)
                                             nav->popViewController(true);
                                     },
                                     QStringLiteral("确定"), std::nullopt)
        ->show();
}

double QMXQueryInformationViewController::heightForRow(TableView&, IndexPath)
{
    return QMXInformationCell::kHeight;
}

std::unique_ptr<TableViewCell> QMXQueryInformationViewController::cellForRow(TableView& table, IndexPath ip)
{
    auto cell = table.dequeueReusableCellOf<QMXInformationCell>(QMXInformationCell::kIdentifier);
    if (!cell)
        cell = std::make_unique<QMXInformationCell>(table.bounds().width());
    QMXInformationDO row;
    if (ip.row >= 0 && ip.row < rowCount())
        row = requestOfLists_->arrayOfDatas()->at(ip.row).value<QMXInformationDO>();
    cell->lbTitle()->setText(row.title);
    cell->lbDate()->setText(row.date);
    return cell;
}

void QMXQueryInformationViewController::didSelectRow(TableView&, IndexPath ip)
{
    if (ip.row < 0 || ip.row >= rowCount() || !navigationController())
        return;
    auto detail = QMXViewController::create<QMXInformationDetailViewController>(
        requestOfLists_->arrayOfDatas()->at(ip.row).value<QMXInformationDO>());
    navigationController()->pushViewController(std::move(detail), true);
}
