#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/QMXSearchShopViewController.h"

#include "QMXLibrary/Additions/NSStringQMXLibrary.h"
#include "QMXLibrary/Additions/NetImageLoader.h"
#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"
#include "QMXLibrary/Additions/UIViewWaitingView.h"
#include "QMXLibrary/Common/QMXFile.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXSearchListParts.h"
#include "QMXMobileBank/QMXMobileBank/View/VYKHitTestView.h"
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
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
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

}  // namespace

QMXSearchShopViewController::QMXSearchShopViewController() = default;

QMXSearchShopViewController::~QMXSearchShopViewController()
{
    weakFactory_.invalidateWeakPtrs();
    if (requestOfLists_)
        requestOfLists_->modelCancleLoad();
}

void QMXSearchShopViewController::setup()
{
    QMXBaseScrollViewController::setup();
    arrayOfShopTypes_ = {QStringLiteral("全部类型"), QStringLiteral("餐饮"),     QStringLiteral("酒吧&咖啡"),
                         QStringLiteral("户外运动"), QStringLiteral("时尚衣装"), QStringLiteral("美容美发"),
                         QStringLiteral("其他")};
    arrayOfCategorys_ = {QStringLiteral("我的附近"), QStringLiteral("区域查找")};
    arrayOfDistances_ = {QStringLiteral("3000米"), QStringLiteral("2000米"), QStringLiteral("1000米")};
    selectedCategory_ = 0;
    selectedShopType_ = 0;
    selectedDistance_ = 0;
    selectedIndex_ = -1;
    VYKShopAreaRequestModel::initArea();
    VYKLocationModel::initLocation();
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

// The table, in place of the layout resource.
void QMXSearchShopViewController::loadView()
{
    QMXBaseScrollViewController::loadView();
    view()->setBackgroundColor(QColor(238, 238, 238));
    tableView_ = QMXSearchListParts::addTable(*view(), navHeight(), this, this);
}

void QMXSearchShopViewController::viewDidLoad()
{
    QMXBaseScrollViewController::viewDidLoad();
    setTitle(QStringLiteral("特惠商户"));
    setScrollView(tableView_);
    initSearchHeadView();
    initHitTestView();
    refreshData();
}

void QMXSearchShopViewController::initScrollView()
{
    QMXBaseScrollViewController::initScrollView();
    QMXSearchListParts::installPullViews(*tableView_, weakFactory_.getWeakPtr());
    tableView_->setShowsVerticalScrollIndicator(false);
}

void QMXSearchShopViewController::initSearchHeadView()
{
    const auto head = QMXSearchListParts::addHead(*tableView_, {arrayOfCategorys_[0], arrayOfShopTypes_[0], arrayOfDistances_[0]}, weakFactory_.getWeakPtr(), targets_);
    viewOfHead_ = head.view;
    buttonOfSearchCategory_ = head.buttons[0];
    buttonOfSearchType_ = head.buttons[1];
    buttonOfSearchArea_ = head.buttons[2];
}

void QMXSearchShopViewController::initHitTestView()
{
    auto weak = weakFactory_.getWeakPtr();
    QMXSearchListParts::addHitTestView(*view(), [weak](VYKHitTestView& v, const QPointF& p) {
        auto* self = weak.get();
        if (self && self->viewOfHead_)
            self->sheet_.closeOnOutsideTouch(
                v, p, *self->viewOfHead_,
                {self->buttonOfSearchCategory_, self->buttonOfSearchType_, self->buttonOfSearchArea_});
    });
}

bool QMXSearchShopViewController::isAreaMode() const
{
    return arrayOfCategorys_.value(selectedCategory_) == QStringLiteral("区域查找");
}

const VYKShopAreaDO* QMXSearchShopViewController::at(const std::vector<VYKShopAreaDO>* list, qint64 i)
{
    return list && i >= 0 && i < static_cast<qint64>(list->size()) ? &(*list)[static_cast<std::size_t>(i)] : nullptr;
}

void QMXSearchShopViewController::showSelectedViewWithIndex(qint64 index)
{
    if (index == selectedIndex_)
        return;
    if (index == 2)
        autoShowAreaPicker_ = false;
    selectedIndex_ = index;
    QMXPickerSelectedView* sheet = sheet_.ensure();

    auto working = std::make_shared<SelectedArea>(selectedArea_);
    auto areas = std::make_shared<const std::vector<VYKShopAreaDO>>(
        VYKShopAreaRequestModel::areas().value_or(std::vector<VYKShopAreaDO>()));
    const bool areaWheels = index == 2 && isAreaMode();
    const QStringList choices = index == 0 ? arrayOfCategorys_ : index == 1 ? arrayOfShopTypes_ : arrayOfDistances_;
    const int wheels = areaWheels ? 2 : 1;
    const auto wheelList = [areas, working](int wheel) -> const std::vector<VYKShopAreaDO>* {
        if (wheel == 0)
            return areas.get();
        const VYKShopAreaDO* area = at(areas.get(), working->city);
        return wheel == 1 && area ? &area->subAreas : nullptr;
    };
    auto weak = weakFactory_.getWeakPtr();

    sheet->component = [wheels] { return wheels; };
    sheet->row = [=](int wheel) {
        if (!areaWheels)
            return static_cast<int>(choices.size());
        if (areas->empty())
            return 2;
        const auto* list = wheelList(wheel);
        return list ? static_cast<int>(list->size()) : 0;
    };
    sheet->title = [=](int row, int wheel) -> QString {
        if (!areaWheels)
            return choices.value(row);
        const VYKShopAreaDO* node = at(wheelList(wheel), row);
        return node ? node->nameCNString : QString();
    };
    sheet->selectedRow = [=](int wheel) -> int {
        auto* self = weak.get();
        if (!self)
            return 0;
        if (areaWheels)
            return static_cast<int>(wheel == 0 ? working->city : working->county);
        return static_cast<int>(index == 0 ? self->selectedCategory_
                                           : index == 1 ? self->selectedShopType_ : self->selectedDistance_);
    };
    sheet->selected = [=](int row, int wheel) {
        if (!areaWheels)
            return;
        if (wheel == 0) {
            working->city = row;
            working->county = 0;
        } else {
            working->county = row;
        }
    };
    sheet->hadDissmiss = [weak] {
        if (auto* self = weak.get())
            self->selectedIndex_ = -1;
    };
    sheet->submit = [weak, working](PickerView& picker) {
        if (auto* self = weak.get())
            self->submitSelection(self->selectedIndex_, picker, *working);
    };
    if (!sheet->isShow())
        sheet->show();
    sheet->reload();
}

void QMXSearchShopViewController::submitSelection(qint64 filter, PickerView& picker, const SelectedArea& working)
{
    const qint64 row = picker.selectedRowInComponent(0);
    auto weak = weakFactory_.getWeakPtr();
    QMXPickerSelectedView* sheet = sheet_.sheet();
    if (filter == 0) {
        selectedCategory_ = row;
        if (isAreaMode()) {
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
        selectedShopType_ = row;
    } else if (!isAreaMode()) {
        selectedDistance_ = row;
    } else {
        setSelectedProvinceIndex(working.province);
        setSelectedCityIndex(working.city);
        setSelectedCountyIndex(working.county);
    }
    pickerSelected();
    refreshData();
    if (weak.get() && (sheet = sheet_.sheet()))
        sheet->dissmiss();
}

void QMXSearchShopViewController::pickerSelected()
{
    if (!buttonOfSearchCategory_)
        return;
    buttonOfSearchCategory_->setTitle(arrayOfCategorys_.value(selectedCategory_));
    if (!isAreaMode()) {
        buttonOfSearchArea_->setTitle(arrayOfDistances_.value(selectedDistance_));
    } else if (const auto& areas = VYKShopAreaRequestModel::areas(); areas && !areas->empty()) {
        const VYKShopAreaDO* area = at(&*areas, selectedArea_.city);
        const VYKShopAreaDO* sub = area ? at(&area->subAreas, selectedArea_.county) : nullptr;
        if (area && sub)
            buttonOfSearchArea_->setTitle(area->nameCNString + QLatin1Char(':') + sub->nameCNString);
    }
    buttonOfSearchType_->setTitle(arrayOfShopTypes_.value(selectedShopType_));
}

void QMXSearchShopViewController::endLoading()
{
    if (tableView_)
        QMXSearchListParts::endLoading(*tableView_, requestOfLists_ && requestOfLists_->isLoadmore());
}

void QMXSearchShopViewController::refreshData()
{
    if (!requestOfLists_)
        requestOfLists_ = std::make_unique<VYKQueryShopListModel>();
    const QString device = encoded(QMXUtil::getDeviceNumber());
    const QString type = QString::number(selectedShopType_ + 1);
    QString path;
    if (!isAreaMode()) {
        const QVariantMap record = VYKLocationModel::location();
        QString range = arrayOfDistances_.value(selectedDistance_);
        range.remove(QStringLiteral("米"));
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
        path = QStringLiteral("common/public.do?action=act014&mobileMac=%1&mobileType=%2&pageNo=%3&pageSize=%4"
                              "&businessType=%5&fstArea=%6&secAreaCN=&secAreaEN=%7&encode=iso")
                   .arg(device, QStringLiteral("iPhone"), QString::number(1), QString::number(kPageSize), type,
                        encoded(area->idString.value_or(QString())), encoded(sub->nameENString));
    }
    requestOfLists_->setUrlString(QMXShareUtil::getServerURL(path));
    requestOfLists_->setPageNO(1);
    requestOfLists_->setPageSize(kPageSize);
    requestOfLists_->addDelegate(this);
    requestOfLists_->setResponseClass(VYKRequestListModel::responseClassOf<QMXSearchShopDO>());
    requestOfLists_->refresh();
}

void QMXSearchShopViewController::loadMoreData()
{
    if (requestOfLists_)
        requestOfLists_->loadMore();
}

void QMXSearchShopViewController::shopAreaUpdataNotification()
{
    if (autoShowAreaPicker_ && isAreaMode())
        showSelectedViewWithIndex(2);
}

void QMXSearchShopViewController::locationUpdataNotification()
{
    refreshData();
}

void QMXSearchShopViewController::modelFinishLoad(VYKRequestListModel* model)
{
    UIScrollViewTZRPullToRefresh::setNoMore(*tableView_, model->hasNomore());
    QMXSearchListParts::endLoading(*tableView_, model->isLoadmore());
}

void QMXSearchShopViewController::modelFailLoad(VYKRequestListModel*, const QString& error)
{
    auto weak = weakFactory_.getWeakPtr();
    endLoading();
    if (weak.get())
        QMXShareUtil::showMessageWithTitle(error);
}

int QMXSearchShopViewController::numberOfRows(TableView&, int)
{
    if (!requestOfLists_ || !requestOfLists_->arrayOfDatas())
        return 0;
    return static_cast<int>(requestOfLists_->arrayOfDatas()->size());
}

std::unique_ptr<TableViewCell> QMXSearchShopViewController::cellForRow(TableView& table, IndexPath ip)
{
    auto cell = QMXSearchListParts::dequeue<QMXShopCell>(table);
    const QMXShopDO shop = requestOfLists_->arrayOfDatas()->value(ip.row).value<QMXShopDO>();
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
    if (!row.canConvert<QMXShopDO>())
        return;
    auto detail = QMXViewController::create<QMXShopDetailViewController>();
    detail->setShop(row.value<QMXShopDO>());
    if (NavigationController* nav = navigationController())
        nav->pushViewController(std::move(detail), true);
}
