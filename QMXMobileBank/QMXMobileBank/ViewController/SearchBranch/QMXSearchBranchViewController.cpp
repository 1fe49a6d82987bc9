#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/QMXSearchBranchViewController.h"

#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"
#include "QMXLibrary/Additions/UIViewWaitingView.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXSearchListParts.h"
#include "QMXMobileBank/QMXMobileBank/View/VYKHitTestView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/DataObject/QMXBranchDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/DataObject/QMXSearchBranchDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/Model/VYKBranchAreaRequestModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/Model/VYKSearchBranchListModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/QMXBranchDetailViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXBranchCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXPickerSelectedView.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/VYKLocationModel.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/Numbers.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/TableView.h"

#include <QUrl>

using namespace kit::ui;

namespace {

QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

int rowsOf(const std::vector<VYKAreaDO>* list)
{
    return list ? static_cast<int>(list->size()) : 0;
}

const VYKAreaDO* at(const std::vector<VYKAreaDO>* list, int i)
{
    return list && i >= 0 && i < static_cast<int>(list->size()) ? &(*list)[static_cast<std::size_t>(i)] : nullptr;
}

const std::vector<VYKAreaDO>* childrenOf(const VYKAreaDO* node)
{
    return node ? &node->subAreas : nullptr;
}

}  // namespace

QMXSearchBranchViewController::QMXSearchBranchViewController() = default;

QMXSearchBranchViewController::~QMXSearchBranchViewController()
{
    weakFactory_.invalidateWeakPtrs();
    if (requestOfLists_)
        requestOfLists_->modelCancleLoad();
}

void QMXSearchBranchViewController::setup()
{
    QMXBaseScrollViewController::setup();
    arrayOfCategorys_ = {QStringLiteral("我的附近"), QStringLiteral("区域查找")};
    arrayOfTypes_ = {QStringLiteral("不限"), QStringLiteral("银行网点"), QStringLiteral("ATM机")};
    arrayOfDistances_ = {QStringLiteral("1000米"), QStringLiteral("2000米"), QStringLiteral("3000米")};
    selectedCategory_ = 0;
    selectedType_ = 0;
    selectedDistance_ = 0;
    selectedIndex_ = -1;
    VYKBranchAreaRequestModel::initArea();
    auto weak = weakFactory_.getWeakPtr();
    areaObserver_ = kit::core::NotificationCenter::defaultCenter().observe(
        QString::fromLatin1(VYKBranchAreaRequestModel::kBranchAreaUpdataNotification), nullptr,
        [weak](const kit::core::Notification&) {
            if (auto* self = weak.get())
                self->branchAreaUpdataNotification();
        });
}

// The table, in place of the interface file.
void QMXSearchBranchViewController::loadView()
{
    QMXBaseScrollViewController::loadView();
    view()->setBackgroundColor(QColor(238, 238, 238));
    // The table's top edge is the bar's bottom edge.
    tableView_ = QMXSearchListParts::addTable(*view(), navHeight(), this, this);
}

void QMXSearchBranchViewController::viewDidLoad()
{
    QMXBaseScrollViewController::viewDidLoad();
    setTitle(QStringLiteral("网点查询"));
    initSearchHeadView();
    initHitTestView();
    setScrollView(tableView_);
    refreshData();
}

void QMXSearchBranchViewController::initScrollView()
{
    QMXBaseScrollViewController::initScrollView();
    QMXSearchListParts::installPullViews(*tableView_, weakFactory_.getWeakPtr());
}

void QMXSearchBranchViewController::initSearchHeadView()
{
    const auto head = QMXSearchListParts::addHead(*tableView_, {arrayOfCategorys_[0], arrayOfTypes_[0], arrayOfDistances_[0]}, weakFactory_.getWeakPtr(), targets_);
    viewOfHead_ = head.view;
    buttonOfSearchCategory_ = head.buttons[0];
    buttonOfSearchType_ = head.buttons[1];
    buttonOfSearchArea_ = head.buttons[2];
}

void QMXSearchBranchViewController::initHitTestView()
{
    auto weak = weakFactory_.getWeakPtr();
    hitTestView_ = QMXSearchListParts::addHitTestView(*view(), [weak](VYKHitTestView& v, const QPointF& p) {
        if (auto* self = weak.get())
            self->outsideTouch(v, p);
    });
}

QMXPickerSelectedView* QMXSearchBranchViewController::selecedView() const
{
    return sheet_.sheet();
}

bool QMXSearchBranchViewController::isNearbyMode() const
{
    return arrayOfCategorys_.value(selectedCategory_) == QStringLiteral("我的附近");
}

bool QMXSearchBranchViewController::hasThreeLevels(const std::vector<VYKAreaDO>& tree)
{
    return !tree.empty() && !tree.front().subAreas.empty() && !tree.front().subAreas.front().subAreas.empty();
}

QMXSearchBranchViewController::AreaPick QMXSearchBranchViewController::pick(const std::vector<VYKAreaDO>& tree,
                                                                           const SelectedArea& area)
{
    const VYKAreaDO* city = hasThreeLevels(tree) ? at(childrenOf(at(&tree, area.province)), area.city) : at(&tree, area.city);
    const VYKAreaDO* county = at(childrenOf(city), area.county);
    if (!city || !county)
        return {};
    return {city, county};
}

void QMXSearchBranchViewController::showSelectedViewWithIndex(int index)
{
    if (index == selectedIndex_)
        return;
    if (index == 2)
        autoShowAreaPicker_ = false;
    selectedIndex_ = index;
    QMXPickerSelectedView* sheet = sheet_.ensure();

    auto working = std::make_shared<SelectedArea>(selectedArea_);
    auto tree = std::make_shared<const std::vector<VYKAreaDO>>(
        VYKBranchAreaRequestModel::areas().value_or(std::vector<VYKAreaDO>()));
    const bool three = hasThreeLevels(*tree);
    auto weak = weakFactory_.getWeakPtr();
    const auto list = [weak](int filter) -> QStringList {
        auto* self = weak.get();
        if (!self)
            return {};
        switch (filter) {
        case 0: return self->arrayOfCategorys_;
        case 1: return self->arrayOfTypes_;
        default: return self->arrayOfDistances_;
        }
    };
    const bool areaWheels = index == 2 && !isNearbyMode();
    // The lists of each area wheel for the working choice.
    const auto wheelList = [tree, working, three](int wheel) -> const std::vector<VYKAreaDO>* {
        if (three) {
            if (wheel == 0)
                return tree.get();
            if (wheel == 1)
                return childrenOf(at(tree.get(), working->province));
            if (wheel == 2)
                return childrenOf(at(childrenOf(at(tree.get(), working->province)), working->city));
            return nullptr;
        }
        if (wheel == 0)
            return tree.get();
        if (wheel == 1)
            return childrenOf(at(tree.get(), working->city));
        return nullptr;
    };
    const int wheels = areaWheels ? (three ? 3 : 2) : 1;

    sheet->component = [wheels] { return wheels; };
    sheet->row = [=](int wheel) {
        if (wheel >= wheels)
            return 2;
        if (!areaWheels)
            return static_cast<int>(list(index).size());
        if (tree->empty())
            return 2;
        return rowsOf(wheelList(wheel));
    };
    sheet->title = [=](int row, int wheel) -> QString {
        if (wheel >= wheels)
            return QString();
        if (!areaWheels)
            return list(index).value(row);
        const VYKAreaDO* node = at(wheelList(wheel), row);
        return node ? node->nameCNString : QString();
    };
    sheet->selectedRow = [=](int wheel) {
        auto* self = weak.get();
        if (!self || wheel >= wheels)
            return 0;
        if (!areaWheels)
            return index == 0 ? self->selectedCategory_ : index == 1 ? self->selectedType_ : self->selectedDistance_;
        if (three)
            return wheel == 0 ? working->province : wheel == 1 ? working->city : working->county;
        return wheel == 0 ? working->city : working->county;
    };
    sheet->selected = [=](int row, int wheel) {
        if (!areaWheels)
            return;
        if (three) {
            if (wheel == 0)
                *working = {row, 0, 0};
            else if (wheel == 1)
                working->city = row, working->county = 0;
            else if (wheel == 2)
                working->county = row;
        } else {
            if (wheel == 0)
                working->city = row, working->county = 0;
            else if (wheel == 1)
                working->county = row;
        }
    };
    sheet->hadDissmiss = [weak] {
        if (auto* self = weak.get())
            self->selectedIndex_ = -1;
    };
    sheet->submit = [weak, index, working](PickerView& picker) {
        if (auto* self = weak.get())
            self->submitSelection(index, picker, *working);
    };
    if (!sheet->isShow())
        sheet->show();
    sheet->reload();
}

void QMXSearchBranchViewController::submitSelection(int filter, PickerView& picker, const SelectedArea& working)
{
    const int row = picker.selectedRowInComponent(0);
    bool refresh = false;
    bool close = false;
    int then = -1;
    if (filter == 0) {
        if (arrayOfCategorys_.value(row) == QStringLiteral("我的附近")) {
            selectedCategory_ = row;
            autoShowAreaPicker_ = false;
            refresh = close = true;
        } else {
            const auto& tree = VYKBranchAreaRequestModel::areas();
            if (tree && !tree->empty()) {
                selectedCategory_ = row;
                then = 2;
            } else {
                autoShowAreaPicker_ = true;
                close = true;
            }
        }
    } else if (filter == 1) {
        selectedType_ = row;
        refresh = close = true;
    } else if (isNearbyMode()) {
        selectedDistance_ = row;
        refresh = close = true;
    } else {
        selectedArea_ = working;
        refresh = close = true;
    }
    auto weak = weakFactory_.getWeakPtr();
    pickerSelected();
    if (refresh)
        refreshData();
    if (!weak.get())
        return;
    if (close)
        if (QMXPickerSelectedView* sheet = selecedView())
            sheet->dissmiss();
    if (then >= 0)
        showSelectedViewWithIndex(then);
}

void QMXSearchBranchViewController::outsideTouch(VYKHitTestView& hit, const QPointF& point)
{
    if (viewOfHead_)
        sheet_.closeOnOutsideTouch(hit, point, *viewOfHead_,
                                   {buttonOfSearchCategory_, buttonOfSearchType_, buttonOfSearchArea_});
}

void QMXSearchBranchViewController::pickerSelected()
{
    if (!buttonOfSearchCategory_)
        return;
    buttonOfSearchCategory_->setTitle(arrayOfCategorys_.value(selectedCategory_));
    if (isNearbyMode()) {
        buttonOfSearchArea_->setTitle(arrayOfDistances_.value(selectedDistance_));
    } else if (const auto& tree = VYKBranchAreaRequestModel::areas(); tree && !tree->empty()) {
        const AreaPick chosen = pick(*tree, selectedArea_);
        if (chosen.city)
            buttonOfSearchArea_->setTitle(chosen.city->nameCNString + QLatin1Char(':') + chosen.county->nameCNString);
    }
    buttonOfSearchType_->setTitle(arrayOfTypes_.value(selectedType_));
}

void QMXSearchBranchViewController::branchAreaUpdataNotification()
{
    if (!autoShowAreaPicker_)
        return;
    selectedCategory_ = static_cast<int>(arrayOfCategorys_.indexOf(QStringLiteral("区域查找")));
    pickerSelected();
    showSelectedViewWithIndex(2);
}

void QMXSearchBranchViewController::endLoading()
{
    if (tableView_)
        QMXSearchListParts::endLoading(*tableView_, requestOfLists_ && requestOfLists_->isLoadmore());
}

void QMXSearchBranchViewController::refreshData()
{
    if (!requestOfLists_) {
        requestOfLists_ = std::make_unique<VYKSearchBranchListModel>();
        UIViewWaitingView::showWait(*tableView_, true);
    }
    const QString type = selectedType_ == 0 ? QString() : QString::number(selectedType_ - 1);
    const QString device = encoded(QMXUtil::getDeviceNumber());
    QString path;
    if (isNearbyMode()) {
        const auto& global = QMXMBankGlobal::sharedData();
        latitude_ = global.latitude();
        longitude_ = global.longitude();
        // Before the first fix the stored (or default) record stands in.
        if (latitude_.isEmpty() || longitude_.isEmpty()) {
            const QVariantMap record = VYKLocationModel::sharedModel().currentLocation();
            latitude_ = VYKLocationModel::coordinateText(record.value("latitude"));
            longitude_ = VYKLocationModel::coordinateText(record.value("longitude"));
        }
        QString range = arrayOfDistances_.value(selectedDistance_);
        range.remove(QStringLiteral("米"));
        path = QStringLiteral("common/branchSearch.do?mobileMac=%1&mobileType=%2&pageNo=%3&pageSize=%4&bankType=%5"
                              "&posX=%6&posY=%7&range=%8")
                   .arg(device, QStringLiteral("01"), QString::number(1), QString::number(kPageSize), encoded(type),
                        encoded(longitude_), encoded(latitude_), encoded(range));
    } else {
        const auto& tree = VYKBranchAreaRequestModel::areas();
        const AreaPick chosen = tree ? pick(*tree, selectedArea_) : AreaPick();
        if (!chosen.city) {
            endLoading();
            return;
        }
        path = QStringLiteral("common/branchSearch.do?mobileMac=%1&mobileType=%2&pageNo=%3&pageSize=%4&bankType=%5"
                              "&fstArea=%6&secAreaCN=&secAreaEN=%7&encode=iso")
                   .arg(device, QStringLiteral("iPhone"), QString::number(1), QString::number(kPageSize), encoded(type),
                        encoded(chosen.city->idString.value_or(QString())),
                        encoded(chosen.county->nameENString.value_or(QString())));
    }
    requestOfLists_->setUrlString(QMXShareUtil::getServerURL(path));
    requestOfLists_->setPageNO(1);
    requestOfLists_->setPageSize(kPageSize);
    requestOfLists_->addDelegate(this);
    requestOfLists_->setResponseClass(VYKRequestListModel::responseClassOf<QMXSearchBranchDO>());
    requestOfLists_->refresh();
}

void QMXSearchBranchViewController::loadMoreData()
{
    if (requestOfLists_)
        requestOfLists_->loadMore();
}

void QMXSearchBranchViewController::modelFinishLoad(VYKRequestListModel* model)
{
    UIScrollViewTZRPullToRefresh::setNoMore(*tableView_, model->hasNomore());
    QMXSearchListParts::endLoading(*tableView_, model->isLoadmore());
}

void QMXSearchBranchViewController::modelFailLoad(VYKRequestListModel*, const QString&)
{
    endLoading();
}

int QMXSearchBranchViewController::numberOfRows(TableView&, int)
{
    if (!requestOfLists_ || !requestOfLists_->arrayOfDatas())
        return 0;
    return static_cast<int>(requestOfLists_->arrayOfDatas()->size());
}

std::unique_ptr<TableViewCell> QMXSearchBranchViewController::cellForRow(TableView& table, IndexPath ip)
{
    auto cell = QMXSearchListParts::dequeue<QMXBranchCell>(table);
    const QVariant row = requestOfLists_->arrayOfDatas()->value(ip.row);
    const QMXBranchDO branch = row.value<QMXBranchDO>();
    const bool nearby = isNearbyMode();
    cell->setDistanceLbWidth(nearby ? QMXBranchCell::kDistanceWidth : 0);
    cell->lbDistance()->setHidden(!nearby);
    cell->lbBankName()->setText(branch.bankName.value_or(QString()));
    cell->lbAddress()->setText(branch.bankAddress.value_or(QString()));
    cell->lbDistance()->setText(QStringLiteral("距离:%1米").arg(branch.distance.value_or(QString())));
    QString kind;
    if (branch.saveType == QStringLiteral("1")) {
        if (branch.bankType == QStringLiteral("1"))
            kind = QStringLiteral("(取款机)");
        else if (branch.bankType == QStringLiteral("2"))
            kind = QStringLiteral("(存取款一体机)");
    }
    cell->lbBankType()->setText(kind);
    return cell;
}

double QMXSearchBranchViewController::heightForRow(TableView&, IndexPath ip)
{
    return ip.row == 0 ? 120 : 80;
}

void QMXSearchBranchViewController::didSelectRow(TableView&, IndexPath ip)
{
    if (!requestOfLists_ || !requestOfLists_->arrayOfDatas())
        return;
    const QVariant row = requestOfLists_->arrayOfDatas()->value(ip.row);
    if (!row.canConvert<QMXBranchDO>())
        return;
    auto detail = QMXViewController::create<QMXBranchDetailViewController>();
    detail->setSelectBranchDO(row.value<QMXBranchDO>());
    if (NavigationController* nav = navigationController())
        nav->pushViewController(std::move(detail), true);
}
