/*
 * Drives the exchange-rate list from a request model that is created on the first refresh and
 * reused afterwards. viewDidLoad connects the table to this controller and starts the load; the
 * model then calls modelFinishLoad or modelFailLoad, which hand the table to QMXListLoading. The
 * table asks back for sections and cards, and both answers come from the model's current rows. The
 * table must exist before viewDidLoad uses it, which is the job of initScrollView.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeViewController.h"

#include "QMXLibrary/Additions/UIViewWaitingView.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXListLoading.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXQueryExchangeDO.h"
#include "QMXMobileBank/Share/Model/VYKRequestListModel.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

QMXExchangeViewController::QMXExchangeViewController() = default;

QMXExchangeViewController::~QMXExchangeViewController()
{
    // The model was given this controller as its delegate, so a running load is cancelled while
    // both still exist. The model is null if no refresh ever started.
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
    // A weak pointer is handed over, so the pull handler does not have to keep the controller
    // alive.
    QMXListLoading::installPullToRefresh(*tableView_, weakFactory_.getWeakPtr());
}

void QMXExchangeViewController::viewDidLoad()
{
    QMXBaseScrollViewController::viewDidLoad();
    setTitle(QStringLiteral("外汇牌价"));
    // tableView_ is set in initScrollView alone and is used here without a null check, so that
    // method must have run by the time the base viewDidLoad returns.
    setScrollView(tableView_);
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
    // Comes last so that the data source and delegate are in place before a reply can arrive.
    refreshData();
}

void QMXExchangeViewController::refreshData()
{
    // True on the first call alone: later refreshes, such as a pull on the list, reuse the model
    // and do not show the waiting view again.
    if (!requestOfLists_) {
        requestOfLists_ = std::make_unique<VYKRequestListModel>();
        UIViewWaitingView::showWait(*tableView_, true);
    }
    // The path is plain ASCII: nothing to escape.
    QMXListLoading::loadFirstPage(*requestOfLists_, QString::fromLatin1(kService), 10, this,
                                  VYKRequestListModel::responseClassOf<QMXQueryExchangeDO>());
}

void QMXExchangeViewController::loadMoreData()
{
    // Before the first refresh there is no model and the call does nothing.
    if (requestOfLists_)
        requestOfLists_->loadMore();
}

int QMXExchangeViewController::rowCount() const
{
    return QMXListLoading::rowCount(requestOfLists_.get());
}

void QMXExchangeViewController::modelFinishLoad(VYKRequestListModel* model)
{
    QMXListLoading::finishLoad(*tableView_, *model);
}

void QMXExchangeViewController::modelFailLoad(VYKRequestListModel* model, const QString&)
{
    // No message; the cards still follow the model, which a refused reply
    // has emptied, so they never outnumber its rows.
    QMXListLoading::endLoading(*tableView_, model->isLoadmore());
}

int QMXExchangeViewController::numberOfSections(TableView&)
{
    // Each currency is a section with a single row, which lets the section headers act as gaps.
    // Three currencies take 3 x 80 + 2 x 10 = 260 points.
    return rowCount();
}

double QMXExchangeViewController::heightForRow(TableView&, IndexPath)
{
    return QMXExchangeCell::kHeight;
}

std::unique_ptr<View> QMXExchangeViewController::viewForHeader(TableView& table, int section)
{
    // The heights 0 and 10 repeat those of heightForHeader and must change together with them.
    auto v = std::make_unique<View>(QRectF(0, 0, table.bounds().width(), section == 0 ? 0 : 10));
    v->setBackgroundColor(Qt::transparent);
    return v;
}

std::unique_ptr<TableViewCell> QMXExchangeViewController::cellForRow(TableView& table, IndexPath ip)
{
    auto cell = table.dequeueReusableCellOf<QMXExchangeCell>(QMXExchangeCell::kIdentifier);
    if (!cell)
        cell = std::make_unique<QMXExchangeCell>(table.bounds().width());
    // The section, not the row, is the index into the model. An index outside the current rows
    // returns the card without filling it, instead of reading past the list.
    if (ip.section >= 0 && ip.section < rowCount())
        cell->show(requestOfLists_->arrayOfDatas()->at(ip.section).value<QMXExchangeDO>());
    return cell;
}
