/*
 * Runs the merchant search in two modes, by distance from the user or by area, with a business
 * type filter in both. Filter choices are kept as indexes into fixed lists or into the loaded area
 * tree; submitSelection stores them and refreshData builds the matching query from them. The
 * reply's rows are shown by cellForRow and opened by didSelectRow. Area and position notifications
 * come back through weak pointers, the first to open a waiting area picker and the second to
 * reload the list.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/QMXSearchShopViewController.h"

#include "QMXLibrary/Additions/NSStringQMXLibrary.h"
#include "QMXLibrary/Additions/NetImageLoader.h"
#include "QMXLibrary/Common/QMXFile.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXListLoading.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXSearchListParts.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXPickerSelectedView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/DataObject/QMXSearchShopDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/DataObject/QMXShopDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/Model/VYKQueryShopListModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/Model/VYKShopAreaRequestModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/QMXShopDetailViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/View/QMXShopCell.h"
#include "QMXMobileBank/Share/Model/VYKLocationModel.h"
#include "QMXMobileBank/Share/Model/VYKRequestListModel.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

QMXSearchShopViewController::QMXSearchShopViewController() = default;

QMXSearchShopViewController::~QMXSearchShopViewController()
{
    // Callbacks, weak pointers and the running load are all ended here because the load was given
    // this object as its receiver and the observers hold weak pointers to it.
    stopCallbacks();
    weakFactory_.invalidateWeakPtrs();
    if (requestOfLists_)
        requestOfLists_->modelCancleLoad();
}

void QMXSearchShopViewController::setup()
{
    QMXSearchListViewController::setup();
    // The order matters: refreshData sends the index plus one as the business type, so "全部类型" is 1
    // and "餐饮" is 2. Inserting an entry shifts the numbers of those after it.
    arrayOfTypes_ = {QStringLiteral("全部类型"), QStringLiteral("餐饮"),     QStringLiteral("酒吧&咖啡"),
                     QStringLiteral("户外运动"), QStringLiteral("时尚衣装"), QStringLiteral("美容美发"),
                     QStringLiteral("其他")};
    arrayOfCategorys_ = {QStringLiteral("我的附近"), QStringLiteral("区域查找")};
    arrayOfDistances_ = {QStringLiteral("3000米"), QStringLiteral("2000米"), QStringLiteral("1000米")};
    VYKShopAreaRequestModel::initArea();
    VYKLocationModel::initLocation();
    // The observers capture a weak pointer, so a notification that arrives after this controller
    // is gone does nothing.
    auto weak = weakFactory_.getWeakPtr();
    auto& center = kit::core::NotificationCenter::defaultCenter();
    areaObserver_ = center.observe(QString::fromLatin1(VYKShopAreaRequestModel::kShopAreaUpdataNotification), nullptr,
                                   [weak](const kit::core::Notification&) {
                                       if (auto* self = weak.get())
                                           self->shopAreaUpdataNotification();
                                   });
    locationObserver_ = center.observe(QString::fromLatin1(VYKLocationModel::kLocationUpdataNotification), nullptr,
                                       [weak](const kit::core::Notification&) {
                                           if (auto* self = weak.get())
                                               self->locationUpdataNotification();
                                       });
}

void QMXSearchShopViewController::viewDidLoad()
{
    QMXSearchListViewController::viewDidLoad();
    setTitle(QStringLiteral("特惠商户"));
    setScrollView(tableView());
    initSearchHeadView();
    initHitTestView();
    refreshData();
}

void QMXSearchShopViewController::initScrollView()
{
    QMXSearchListViewController::initScrollView();
    tableView()->setShowsVerticalScrollIndicator(false);
}

// The mode is recognised by the category's text, which has to stay identical to the entry in
// setup(). An index outside the list yields an empty string and so means nearby mode.
bool QMXSearchShopViewController::isAreaMode() const
{
    return arrayOfCategorys_.value(selectedCategory_) == QStringLiteral("区域查找");
}

// Gives null for a null list, a negative index or one past the end, so lookups can be chained. The
// pointer refers into the vector and is valid only while that vector is unchanged.
const VYKShopAreaDO* QMXSearchShopViewController::at(const std::vector<VYKShopAreaDO>* list, qint64 i)
{
    return list && i >= 0 && i < static_cast<qint64>(list->size()) ? &(*list)[static_cast<std::size_t>(i)] : nullptr;
}

VYKRequestListModel* QMXSearchShopViewController::listModel() const
{
    return requestOfLists_.get();
}

QMXSearchListViewController::AreaWheels QMXSearchShopViewController::areaWheels()
{
    // The wheels edit a shared copy of the selection, and selectedArea_ changes only when
    // submitSelection copies it back. Closing the sheet without submitting therefore leaves the
    // query as it was.
    auto working = working_ = std::make_shared<SelectedArea>(selectedArea_);
    // The wheels work on a snapshot of the areas, so a reply that arrives while the sheet is open
    // cannot change the rows under them.
    auto areas = std::make_shared<const std::vector<VYKShopAreaDO>>(
        VYKShopAreaRequestModel::areas().value_or(std::vector<VYKShopAreaDO>()));
    // Wheel 0 lists the areas; wheel 1 lists the sub-areas of whichever area the working copy
    // points at, or has no list when that index is out of range.
    const auto wheelList = [areas, working](int wheel) -> const std::vector<VYKShopAreaDO>* {
        if (wheel == 0)
            return areas.get();
        const VYKShopAreaDO* area = at(areas.get(), working->city);
        return wheel == 1 && area ? &area->subAreas : nullptr;
    };
    AreaWheels wheels;
    wheels.count = 2;
    wheels.rows = [areas, wheelList](int wheel) {
        // Without areas each wheel reports two rows, and the title block gives them empty text
        // because the lookup finds no node.
        if (areas->empty())
            return 2;
        const auto* list = wheelList(wheel);
        return list ? static_cast<int>(list->size()) : 0;
    };
    wheels.title = [wheelList](int row, int wheel) {
        const VYKShopAreaDO* node = at(wheelList(wheel), row);
        return node ? node->nameCNString : QString();
    };
    wheels.selectedRow = [working](int wheel) { return wheel == 0 ? working->city : working->county; };
    wheels.selected = [working](int row, int wheel) {
        if (wheel == 0) {
            // A new area starts again at its first sub-area, since the old index may not exist
            // there. Moving from sub-area 7 to an area with 3 entries would otherwise point past
            // its end.
            working->city = row;
            working->county = 0;
        } else {
            working->county = row;
        }
    };
    return wheels;
}

// Filter 0 is the category, 1 the business type, and any other value the distance or the area,
// depending on the mode. Choices other than area mode itself reload the list at once.
void QMXSearchShopViewController::submitSelection(int filter, PickerView& picker)
{
    const int row = picker.selectedRowInComponent(0);
    auto weak = weakFactory_.getWeakPtr();
    QMXPickerSelectedView* sheet = selecedView();
    if (filter == 0) {
        selectedCategory_ = row;
        if (isAreaMode()) {
            // Area mode still needs an area, so no request is sent from this branch. With the
            // areas loaded the third picker opens directly; otherwise the flag makes
            // shopAreaUpdataNotification open it when they arrive.
            if (VYKShopAreaRequestModel::areas()) {
                pickerSelected();
                showSelectedViewWithIndex(2);
            } else {
                autoShowAreaPicker_ = true;
                pickerSelected();
                if (sheet)
                    sheet->dissmiss();
            }
            return;
        }
    } else if (filter == 1) {
        selectedType_ = row;
    } else if (!isAreaMode()) {
        selectedDistance_ = row;
    } else {
        // This relies on areaWheels() having run for the open sheet, because working_ is created
        // there.
        selectedArea_ = *working_;
    }
    pickerSelected();
    refreshData();
    // The sheet is fetched anew and the controller checked first, as the two calls above could
    // have ended either one.
    if (weak.get() && (sheet = selecedView()))
        sheet->dissmiss();
}

// Joins both names with a colon, so sub-area 0 reads as the area's name followed by ":全部区县".
// Either index being out of range gives none, as does a list that is not loaded or is empty.
std::optional<QString> QMXSearchShopViewController::chosenAreaTitle() const
{
    const auto& areas = VYKShopAreaRequestModel::areas();
    if (!areas || areas->empty())
        return std::nullopt;
    const VYKShopAreaDO* area = at(&*areas, selectedArea_.city);
    const VYKShopAreaDO* sub = area ? at(&area->subAreas, selectedArea_.county) : nullptr;
    if (!area || !sub)
        return std::nullopt;
    return area->nameCNString + QLatin1Char(':') + sub->nameCNString;
}

void QMXSearchShopViewController::refreshData()
{
    // One model serves every later search, so a new query replaces the path on the same object.
    if (!requestOfLists_)
        requestOfLists_ = std::make_unique<VYKQueryShopListModel>();
    const QString device = encoded(QMXUtil::getDeviceNumber());
    const QString type = QString::number(selectedType_ + 1);
    QString path;
    if (!isAreaMode()) {
        const QVariantMap record = VYKLocationModel::location();
        QString range = arrayOfDistances_.value(selectedDistance_);
        // The unit is cut off for the query: "3000米" is sent as "3000".
        range.remove(QStringLiteral("米"));
        // The single arg() call fills every marker in one pass. Chained calls could take a percent
        // sign and digit inside an inserted value for another marker. posX carries the longitude
        // and posY the latitude.
        path = QStringLiteral("common/public.do?action=act013&mobileMac=%1&mobileType=%2&pageNo=%3&pageSize=%4"
                              "&businessType=%5&posX=%6&posY=%7&range=%8")
                   .arg(device, QStringLiteral("iPhone"), QString::number(1), QString::number(kPageSize), type,
                        encoded(VYKLocationModel::coordinateText(record.value("longitude"))),
                        encoded(VYKLocationModel::coordinateText(record.value("latitude"))), encoded(range));
    } else {
        const auto& areas = VYKShopAreaRequestModel::areas();
        const VYKShopAreaDO* area = areas ? at(&*areas, selectedArea_.city) : nullptr;
        const VYKShopAreaDO* sub = area ? at(&area->subAreas, selectedArea_.county) : nullptr;
        // No area to send: nothing is asked, and a running pull ends.
        if (!area || !sub) {
            requestOfLists_->modelCancleLoad();
            endLoading();
            return;
        }
        // The area travels by its id and the sub-area by its English name. The added "全部区县" entry
        // has no English name, so it sends an empty one and narrows the search to the area alone.
        path = QStringLiteral("common/public.do?action=act014&mobileMac=%1&mobileType=%2&pageNo=%3&pageSize=%4"
                              "&businessType=%5&fstArea=%6&secAreaCN=&secAreaEN=%7&encode=iso")
                   .arg(device, QStringLiteral("iPhone"), QString::number(1), QString::number(kPageSize), type,
                        encoded(area->idString.value_or(QString())), encoded(sub->nameENString));
    }
    // This object receives the outcome of the load, and the reply is read as a QMXSearchShopDO,
    // whose rows are the QMXShopDO values used below.
    QMXListLoading::loadFirstPage(*requestOfLists_, path, kPageSize, this,
                                  VYKRequestListModel::responseClassOf<QMXSearchShopDO>());
}

void QMXSearchShopViewController::shopAreaUpdataNotification()
{
    // The mode is tested again because the user may have gone back to the nearby search while the
    // areas were loading.
    if (autoShowAreaPicker_ && isAreaMode())
        showSelectedViewWithIndex(2);
}

void QMXSearchShopViewController::locationUpdataNotification()
{
    // The reload happens in either mode, so a position update also repeats an area search.
    refreshData();
}

void QMXSearchShopViewController::modelFailLoad(VYKRequestListModel*, const QString& error)
{
    // Ending the load may destroy this controller, in which case the message is not shown.
    auto weak = weakFactory_.getWeakPtr();
    endLoading();
    if (weak.get())
        QMXShareUtil::showMessageWithTitle(error);
}

std::unique_ptr<TableViewCell> QMXSearchShopViewController::cellForRow(TableView& table, IndexPath ip)
{
    auto cell = QMXSearchListParts::dequeue<QMXShopCell>(table);
    // Needs a model with loaded data. An index past the end gives a shop whose fields are all
    // none, which shows as blank texts.
    const QMXShopDO shop = requestOfLists_->arrayOfDatas()->value(ip.row).value<QMXShopDO>();
    // The distance appears only in nearby mode and only when the reply gave one. Height and
    // visibility are set in both cases, since a dequeued cell may still carry another row's state.
    const bool showDistance = !isAreaMode() && shop.distance && !shop.distance->isEmpty();
    cell->setDistanceLbHeight(showDistance ? QMXShopCell::kDistanceHeight : 0);
    cell->lbDistance()->setHidden(!showDistance);
    cell->setImageWidth(QMXShopCell::kImageWidth);
    cell->imageShop()->setHidden(false);
    if (const QString url = shop.imgUrl.value_or(QString()); !url.isEmpty())
        NetImageLoader::of(*cell->imageShop())
            .asynchronousLoadImage(url, NSStringQMXLibrary::md5(url),
                                   QMXFile::fileCacheDir(QStringLiteral("imageCache")).value_or(QString()));
    cell->lbShopName()->setText(shop.shopName.value_or(QString()));
    cell->lbAddress()->setText(QStringLiteral("电话:%1\n地址:%2")
                                   .arg(shop.phone.value_or(QString()), shop.shopAddress.value_or(QString())));
    cell->lbDistance()->setText(QStringLiteral("距离:%1米").arg(shop.distance.value_or(QString())));
    return cell;
}

double QMXSearchShopViewController::heightForRow(TableView&, IndexPath ip)
{
    return ip.row == 0 ? 140 : 100;
}

void QMXSearchShopViewController::didSelectRow(TableView&, IndexPath ip)
{
    if (!requestOfLists_ || !requestOfLists_->arrayOfDatas())
        return;
    const QVariant row = requestOfLists_->arrayOfDatas()->value(ip.row);
    // An index past the end yields an invalid variant, which fails this test, so no detail page
    // opens for it.
    if (!row.canConvert<QMXShopDO>())
        return;
    auto detail = QMXViewController::create<QMXShopDetailViewController>();
    // The detail page gets its own shop value before it is pushed, so reloading this list later
    // does not change what it shows.
    detail->setShop(row.value<QMXShopDO>());
    if (NavigationController* nav = navigationController())
        nav->pushViewController(std::move(detail), true);
}
