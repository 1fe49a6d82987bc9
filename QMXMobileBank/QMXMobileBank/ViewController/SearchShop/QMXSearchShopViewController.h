#pragma once

#include "QMXMobileBank/QMXMobileBank/View/QMXSearchFilterSheet.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseScrollViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/DataObject/VYKShopAreaDO.h"
#include "QMXMobileBank/Share/Model/VYKRequestListModelDelegate.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Subscription.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace kit::ui {
class Button;
class PickerView;
class TableView;
}  // namespace kit::ui
class QMXPickerSelectedView;
class VYKHitTestView;
class VYKQueryShopListModel;

// "特惠商户": merchants with offers near the user ("我的附近", 3000, 2000 or
// 1000 m) or in an area and sub-area ("区域查找"), by business type. The list
// follows position updates; a failed load shows the server's message.
class QMXSearchShopViewController : public QMXBaseScrollViewController,
                                    public VYKRequestListModelDelegate,
                                    public kit::ui::TableViewDataSource,
                                    public kit::ui::TableViewDelegate {
public:
    struct SelectedArea {
        qint64 province = 0;
        qint64 city = 0;
        qint64 county = 0;
    };
    static constexpr int kPageSize = 10;

    QMXSearchShopViewController();
    ~QMXSearchShopViewController() override;
    QString className() const override { return QStringLiteral("QMXSearchShopViewController"); }

    void setup() override;
    void loadView() override;
    void viewDidLoad() override;
    void initScrollView() override;
    void initSearchHeadView();
    void initHitTestView();

    void categoryButtonPressed() { showSelectedViewWithIndex(0); }
    void typeButtonPressed() { showSelectedViewWithIndex(1); }
    void areaButtonPressed() { showSelectedViewWithIndex(2); }
    void showSelectedViewWithIndex(qint64 index);
    void pickerSelected();
    void setSelectedProvinceIndex(qint64 i) { selectedArea_.province = i; }
    void setSelectedCityIndex(qint64 i) { selectedArea_.city = i; }
    void setSelectedCountyIndex(qint64 i) { selectedArea_.county = i; }
    void refreshData();
    void loadMoreData();
    void shopAreaUpdataNotification();
    void locationUpdataNotification();

    void modelFinishLoad(VYKRequestListModel* model) override;
    void modelFailLoad(VYKRequestListModel* model, const QString& error) override;
    int numberOfRows(kit::ui::TableView&, int section) override;
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;
    double heightForRow(kit::ui::TableView&, kit::ui::IndexPath ip) override;
    void didSelectRow(kit::ui::TableView&, kit::ui::IndexPath ip) override;

    const QStringList& arrayOfCategorys() const { return arrayOfCategorys_; }
    const QStringList& arrayOfShopTypes() const { return arrayOfShopTypes_; }
    const QStringList& arrayOfDistances() const { return arrayOfDistances_; }
    qint64 selectedCategory() const { return selectedCategory_; }
    qint64 selectedShopType() const { return selectedShopType_; }
    qint64 selectedDistance() const { return selectedDistance_; }
    qint64 selectedIndex() const { return selectedIndex_; }
    bool autoShowAreaPicker() const { return autoShowAreaPicker_; }
    const SelectedArea& selectedArea() const { return selectedArea_; }
    VYKQueryShopListModel* requestOfLists() const { return requestOfLists_.get(); }
    kit::ui::TableView* tableView() const { return tableView_; }
    kit::ui::View* viewOfHead() const { return viewOfHead_; }
    kit::ui::Button* buttonOfSearchCategory() const { return buttonOfSearchCategory_; }
    kit::ui::Button* buttonOfSearchType() const { return buttonOfSearchType_; }
    kit::ui::Button* buttonOfSearchArea() const { return buttonOfSearchArea_; }
    QMXPickerSelectedView* selecedView() const { return sheet_.sheet(); }
    bool isAreaMode() const;

private:
    void submitSelection(qint64 filter, kit::ui::PickerView& picker, const SelectedArea& working);
    // Ends the wait and the pull state and shows what the list holds.
    void endLoading();
    static const VYKShopAreaDO* at(const std::vector<VYKShopAreaDO>* list, qint64 i);

    std::unique_ptr<VYKQueryShopListModel> requestOfLists_;
    QStringList arrayOfCategorys_;
    QStringList arrayOfShopTypes_;
    QStringList arrayOfDistances_;
    qint64 selectedCategory_ = 0;
    qint64 selectedShopType_ = 0;
    qint64 selectedDistance_ = 0;
    qint64 selectedIndex_ = -1;
    bool autoShowAreaPicker_ = false;
    SelectedArea selectedArea_;
    kit::ui::TableView* tableView_ = nullptr;
    kit::ui::View* viewOfHead_ = nullptr;
    kit::ui::Button* buttonOfSearchCategory_ = nullptr;
    kit::ui::Button* buttonOfSearchType_ = nullptr;
    kit::ui::Button* buttonOfSearchArea_ = nullptr;
    QMXSearchFilterSheet sheet_;
    kit::core::NotificationCenter::Token areaObserver_;
    kit::core::NotificationCenter::Token locationObserver_;
    std::vector<kit::core::Subscription> targets_;
    kit::core::WeakPtrFactory<QMXSearchShopViewController> weakFactory_{this};
};
