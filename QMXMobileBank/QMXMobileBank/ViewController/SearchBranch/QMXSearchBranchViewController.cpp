/*
 * Turns the user's filter choices into a search URL, loads the matches page by page and shows them
 * as rows that open the detail screen. Two modes share this path: a distance around the current
 * position, or a city and county from the shared area tree. Choices are kept as row indexes;
 * submitSelection stores them and refreshData reads them to build the URL. If the area mode is
 * picked before the tree has arrived, autoShowAreaPicker_ remembers the wish until the area
 * notification opens the picker.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/QMXSearchBranchViewController.h"

#include "QMXLibrary/Additions/UIViewWaitingView.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXListLoading.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXSearchListParts.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/DataObject/QMXBranchDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/DataObject/QMXSearchBranchDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/Model/VYKBranchAreaRequestModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/Model/VYKSearchBranchListModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/QMXBranchDetailViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXBranchCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXPickerSelectedView.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/VYKLocationModel.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

namespace {

// A null list counts as empty, so a wheel whose parent row does not exist shows no rows.
int rowsOf(const std::vector<VYKAreaDO>* list)
{
    return list ? static_cast<int>(list->size()) : 0;
}

// Gives null for a null list or an index out of range. The result points into the vector, so it
// must not be kept across a change of the list.
const VYKAreaDO* at(const std::vector<VYKAreaDO>* list, int i)
{
    return list && i >= 0 && i < static_cast<int>(list->size()) ? &(*list)[static_cast<std::size_t>(i)] : nullptr;
}

// Passing null through lets lookups be nested: a wrong index at an upper level ends as null at the
// bottom.
const std::vector<VYKAreaDO>* childrenOf(const VYKAreaDO* node)
{
    return node ? &node->subAreas : nullptr;
}

}  // namespace

QMXSearchBranchViewController::QMXSearchBranchViewController() = default;

QMXSearchBranchViewController::~QMXSearchBranchViewController()
{
    // Callbacks are cut off first. The list model was given this screen in refreshData, so its
    // load is then cancelled while the screen's members still exist.
    stopCallbacks();
    weakFactory_.invalidateWeakPtrs();
    if (requestOfLists_)
        requestOfLists_->modelCancleLoad();
}

void QMXSearchBranchViewController::setup()
{
    QMXSearchListViewController::setup();
    // Positions and texts both matter here: isNearbyMode compares the category text, refreshData
    // derives the bank type from the row index and the range from the distance text.
    arrayOfCategorys_ = {QStringLiteral("我的附近"), QStringLiteral("区域查找")};
    arrayOfTypes_ = {QStringLiteral("不限"), QStringLiteral("银行网点"), QStringLiteral("ATM机")};
    arrayOfDistances_ = {QStringLiteral("1000米"), QStringLiteral("2000米"), QStringLiteral("3000米")};
    VYKBranchAreaRequestModel::initArea();
    auto weak = weakFactory_.getWeakPtr();
    areaObserver_ = kit::core::NotificationCenter::defaultCenter().observe(
        QString::fromLatin1(VYKBranchAreaRequestModel::kBranchAreaUpdataNotification), nullptr,
        [weak](const kit::core::Notification&) {
            if (auto* self = weak.get())
                self->branchAreaUpdataNotification();
        });
}

void QMXSearchBranchViewController::viewDidLoad()
{
    QMXSearchListViewController::viewDidLoad();
    setTitle(QStringLiteral("网点查询"));
    initSearchHeadView();
    initHitTestView();
    setScrollView(tableView());
    refreshData();
}

bool QMXSearchBranchViewController::isNearbyMode() const
{
    // An index outside the list yields an empty string and so counts as area mode.
    return arrayOfCategorys_.value(selectedCategory_) == QStringLiteral("我的附近");
}

// Judged from the first branch of the tree alone: the first top node needs a child that has a
// child of its own. Otherwise the top level is read as cities with counties below them.
bool QMXSearchBranchViewController::hasThreeLevels(const std::vector<VYKAreaDO>& tree)
{
    return !tree.empty() && !tree.front().subAreas.empty() && !tree.front().subAreas.front().subAreas.empty();
}

QMXSearchBranchViewController::AreaPick QMXSearchBranchViewController::pick(const std::vector<VYKAreaDO>& tree,
                                                                           const SelectedArea& area)
{
    // For the choice province 1, city 0, county 2, a three-level tree gives the second top node's
    // first child and that city's third child. A two-level tree ignores the province and gives the
    // first top node and its third child. Both pointers are set or neither is, so callers test the
    // city alone.
    const VYKAreaDO* city = hasThreeLevels(tree) ? at(childrenOf(at(&tree, area.province)), area.city) : at(&tree, area.city);
    const VYKAreaDO* county = at(childrenOf(city), area.county);
    if (!city || !county)
        return {};
    return {city, county};
}

VYKRequestListModel* QMXSearchBranchViewController::listModel() const
{
    return requestOfLists_.get();
}

QMXSearchListViewController::AreaWheels QMXSearchBranchViewController::areaWheels()
{
    // The wheels change this copy, and selectedArea_ stays as it was until submitSelection takes
    // the copy over. A fresh copy on each call drops a choice that was never confirmed.
    auto working = working_ = std::make_shared<SelectedArea>(selectedArea_);
    // The closures share their own copy of the tree, so the lists they point into stay valid if
    // the model replaces its tree while the picker is open.
    auto tree = std::make_shared<const std::vector<VYKAreaDO>>(
        VYKBranchAreaRequestModel::areas().value_or(std::vector<VYKAreaDO>()));
    const bool three = hasThreeLevels(*tree);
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
    AreaWheels wheels;
    wheels.count = three ? 3 : 2;
    // While the tree is empty each wheel reports two rows, and the title function gives them empty
    // texts because no node is found.
    wheels.rows = [tree, wheelList](int wheel) { return tree->empty() ? 2 : rowsOf(wheelList(wheel)); };
    wheels.title = [wheelList](int row, int wheel) {
        const VYKAreaDO* node = at(wheelList(wheel), row);
        return node ? node->nameCNString : QString();
    };
    wheels.selectedRow = [working, three](int wheel) {
        if (three)
            return wheel == 0 ? working->province : wheel == 1 ? working->city : working->county;
        return wheel == 0 ? working->city : working->county;
    };
    // A new row on an upper wheel sets the lower ones back to 0, since their old rows belonged to
    // another parent. In a three-level tree, province 2, city 3, county 4 becomes 5, 0, 0 when
    // province 5 is picked.
    wheels.selected = [working, three](int row, int wheel) {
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
    return wheels;
}

// Stores the confirmed rows for the given filter: 0 is the category, 1 the type, and a further one
// means distance or area, depending on the mode. The branches just set flags; reloading, closing
// and moving on follow at the end in a fixed order.
void QMXSearchBranchViewController::submitSelection(int filter, PickerView& picker)
{
    const int row = picker.selectedRowInComponent(0);
    bool refresh = false;
    bool close = false;
    int then = -1;
    if (filter == 0) {
        if (arrayOfCategorys_.value(row) == QStringLiteral("我的附近")) {
            selectedCategory_ = row;
            // Choosing the nearby mode withdraws a pending wish for the area picker, so a late
            // tree does not pull the user out of it.
            autoShowAreaPicker_ = false;
            refresh = close = true;
        } else {
            const auto& tree = VYKBranchAreaRequestModel::areas();
            if (tree && !tree->empty()) {
                selectedCategory_ = row;
                // The sheet stays open and goes on to the area wheels; no search starts until an
                // area is confirmed there.
                then = 2;
            } else {
                // Without a tree there is nothing to pick from. The category stays unchanged for
                // now; branchAreaUpdataNotification switches it when the tree arrives.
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
        // areaWheels creates working_, so it must have run before an area is confirmed.
        selectedArea_ = *working_;
        refresh = close = true;
    }
    auto weak = weakFactory_.getWeakPtr();
    pickerSelected();
    if (refresh)
        refreshData();
    // If the calls above led to the screen's destruction, no member may be touched from here on.
    if (!weak.get())
        return;
    if (close)
        if (QMXPickerSelectedView* sheet = selecedView())
            sheet->dissmiss();
    if (then >= 0)
        showSelectedViewWithIndex(then);
}

// Gives "city:county" for the confirmed area, or none when the tree is missing or does not hold
// that choice.
std::optional<QString> QMXSearchBranchViewController::chosenAreaTitle() const
{
    const auto& tree = VYKBranchAreaRequestModel::areas();
    if (!tree || tree->empty())
        return std::nullopt;
    const AreaPick chosen = pick(*tree, selectedArea_);
    if (!chosen.city)
        return std::nullopt;
    return chosen.city->nameCNString + QLatin1Char(':') + chosen.county->nameCNString;
}

void QMXSearchBranchViewController::branchAreaUpdataNotification()
{
    // A tree that arrives without a pending wish changes nothing on screen; it is read when the
    // area wheels are next built.
    if (!autoShowAreaPicker_)
        return;
    selectedCategory_ = static_cast<int>(arrayOfCategorys_.indexOf(QStringLiteral("区域查找")));
    pickerSelected();
    showSelectedViewWithIndex(2);
}

void QMXSearchBranchViewController::refreshData()
{
    // The model is created by the first load and reused later, so the waiting view is put up here
    // just once.
    if (!requestOfLists_) {
        requestOfLists_ = std::make_unique<VYKSearchBranchListModel>();
        UIViewWaitingView::showWait(*tableView(), true);
    }
    // Row 0 means no restriction and sends an empty value; row 1 sends "0" and row 2 sends "1".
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
        // The service gets the bare number: "2000米" becomes "2000".
        range.remove(QStringLiteral("米"));
        // pageNo and pageSize have to be in the query from the start, because the list model
        // replaces existing pairs and adds none. One arg call with all values fills the markers in
        // a single pass; with chained calls, a "%20" inside an encoded value would be taken for a
        // marker.
        path = QStringLiteral("common/branchSearch.do?mobileMac=%1&mobileType=%2&pageNo=%3&pageSize=%4&bankType=%5"
                              "&posX=%6&posY=%7&range=%8")
                   .arg(device, QStringLiteral("01"), QString::number(1), QString::number(kPageSize), encoded(type),
                        encoded(longitude_), encoded(latitude_), encoded(range));
    } else {
        const auto& tree = VYKBranchAreaRequestModel::areas();
        const AreaPick chosen = tree ? pick(*tree, selectedArea_) : AreaPick();
        // Without a valid area no request is sent, so the loading state has to be ended here.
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
    QMXListLoading::loadFirstPage(*requestOfLists_, path, kPageSize, this,
                                  VYKRequestListModel::responseClassOf<QMXSearchBranchDO>());
}

std::unique_ptr<TableViewCell> QMXSearchBranchViewController::cellForRow(TableView& table, IndexPath ip)
{
    auto cell = QMXSearchListParts::dequeue<QMXBranchCell>(table);
    const QVariant row = requestOfLists_->arrayOfDatas()->value(ip.row);
    // A row holding another type gives a default branch, which shows as blank texts.
    const QMXBranchDO branch = row.value<QMXBranchDO>();
    const bool nearby = isNearbyMode();
    // Set on every call because a reused cell may come from the other mode. Width 0 gives the name
    // the whole row.
    cell->setDistanceLbWidth(nearby ? QMXBranchCell::kDistanceWidth : 0);
    cell->lbDistance()->setHidden(!nearby);
    cell->lbBankName()->setText(branch.bankName.value_or(QString()));
    cell->lbAddress()->setText(branch.bankAddress.value_or(QString()));
    cell->lbDistance()->setText(QStringLiteral("距离:%1米").arg(branch.distance.value_or(QString())));
    QString kind;
    // Other values leave the kind empty, and the empty text is still set below so that a reused
    // cell loses its old one.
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
    // The extra 40 of the first row end up above its text, since QMXBranchCell measures from the
    // bottom.
    return ip.row == 0 ? 120 : 80;
}

void QMXSearchBranchViewController::didSelectRow(TableView&, IndexPath ip)
{
    if (!requestOfLists_ || !requestOfLists_->arrayOfDatas())
        return;
    const QVariant row = requestOfLists_->arrayOfDatas()->value(ip.row);
    // An index past the end gives an invalid QVariant, which cannot be converted, so such a tap
    // does nothing.
    if (!row.canConvert<QMXBranchDO>())
        return;
    auto detail = QMXViewController::create<QMXBranchDetailViewController>();
    detail->setSelectBranchDO(row.value<QMXBranchDO>());
    if (NavigationController* nav = navigationController())
        nav->pushViewController(std::move(detail), true);
}
