/*
 * Shows one type of bank message as a paged table and opens a tapped row in a detail screen.
 * viewDidLoad() wires the table and calls refreshData(), which makes the model on its first call
 * and asks for page one; loadMoreData() asks the same model for the next page. The model reports
 * back through modelFinishLoad() and modelFailLoad(), while an empty type arrives as a
 * notification and ends in showNoData(). Row count, cells and taps read the model's
 * arrayOfDatas(), so no second copy of the rows is kept here.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXQueryInformationViewController.h"

#include "QMXLibrary/Additions/UIAlertViewBlock.h"
#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"
#include "QMXLibrary/Additions/UIViewWaitingView.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXListLoading.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXInformationCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXInformationDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXInformationDetailViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXQueryInformationDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/VYKQueryInfoListModel.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

#include <QUrl>

using namespace kit::ui;
using Pull = UIScrollViewTZRPullToRefresh;

QMXQueryInformationViewController::QMXQueryInformationViewController() = default;

QMXQueryInformationViewController::~QMXQueryInformationViewController()
{
    // The model was given this screen as its delegate, so a load still under way is cancelled
    // before the screen goes.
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
    // Both pull handlers get a weak pointer, so neither keeps the screen alive.
    QMXListLoading::installPullToRefresh(*tableView_, weakFactory_.getWeakPtr());
    QMXListLoading::installPullToLoadMore(*tableView_, weakFactory_.getWeakPtr());
}

void QMXQueryInformationViewController::viewDidLoad()
{
    QMXBaseScrollViewController::viewDidLoad();
    // tableView_ is used unchecked from here on, so initScrollView() must have run by the time the
    // base viewDidLoad() returns.
    setScrollView(tableView_);
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
    refreshData();
}

void QMXQueryInformationViewController::refreshData()
{
    // Later refreshes reuse the model, so the wait view is put up and the observer registered on
    // the first call alone.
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
    // Reloading starts again at page one: type "2" gives "msgType=2&pageNum=1&pageSize=10". The
    // model rewrites pageNum in this text for further pages.
    QMXListLoading::loadFirstPage(*requestOfLists_, path, kPageSize, this,
                                  VYKRequestListModel::responseClassOf<QMXQueryInformationDO>());
}

void QMXQueryInformationViewController::loadMoreData()
{
    if (requestOfLists_)
        requestOfLists_->loadMore();
}

int QMXQueryInformationViewController::rowCount() const
{
    return QMXListLoading::rowCount(requestOfLists_.get());
}

void QMXQueryInformationViewController::modelFinishLoad(VYKRequestListModel* model)
{
    QMXListLoading::finishLoad(*tableView_, *model);
}

void QMXQueryInformationViewController::modelFailLoad(VYKRequestListModel* model, const QString&)
{
    // isLoadmore() tells which of the two pulls is to be ended.
    QMXListLoading::endLoading(*tableView_, model->isLoadmore());
}

void QMXQueryInformationViewController::showNoData()
{
    // The list does not wait behind the alert.
    UIViewWaitingView::showWait(*tableView_, false);
    // Both indicators are ended without asking which load brought the empty answer.
    Pull::refreshFinished(*tableView_);
    Pull::loadMoreFinished(*tableView_);
    auto self = weakFactory_.getWeakPtr();
    UIAlertViewBlock::alertWithTitle(QStringLiteral("温馨提示"), QStringLiteral("无相关数据"),
                                     [self](int) {
                                         auto* screen = self.get();
                                         if (!screen)
                                             return;
                                         NavigationController* nav = screen->navigationController();
                                         // The alert may be answered after the screen has gone or
                                         // been covered; popping without this test could take away
                                         // another screen.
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
    // A row outside the list is shown with a default QMXInformationDO, and setting both labels
    // replaces what a reused cell showed before.
    if (ip.row >= 0 && ip.row < rowCount())
        row = requestOfLists_->arrayOfDatas()->at(ip.row).value<QMXInformationDO>();
    cell->lbTitle()->setText(row.title);
    cell->lbDate()->setText(row.date);
    return cell;
}

void QMXQueryInformationViewController::didSelectRow(TableView&, IndexPath ip)
{
    // The index is tested before the model is touched, and without a navigation controller there
    // is nowhere to push.
    if (ip.row < 0 || ip.row >= rowCount() || !navigationController())
        return;
    auto detail = QMXViewController::create<QMXInformationDetailViewController>(
        requestOfLists_->arrayOfDatas()->at(ip.row).value<QMXInformationDO>());
    navigationController()->pushViewController(std::move(detail), true);
}
