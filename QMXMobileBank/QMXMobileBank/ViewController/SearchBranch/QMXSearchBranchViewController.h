#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseScrollViewController.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXSearchFilterSheet.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/DataObject/VYKAreaDO.h"
#include "QMXMobileBank/Share/Model/VYKRequestListModelDelegate.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Subscription.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace kit::ui {
class Button;
class PickerView;
class TableView;
}  // namespace kit::ui
class QMXPickerSelectedView;
class VYKHitTestView;
class VYKSearchBranchListModel;

// "网点查询": the bank's branches and ATMs near the user ("我的附近") or
// in an area of the branch area tree ("区域查找"), filtered by kind. Three
// header buttons open one shared picker sheet; a touch elsewhere closes it.
class QMXSearchBranchViewController : public QMXBaseScrollViewController,
                                      public VYKRequestListModelDelegate,
                                      public kit::ui::TableViewDataSource,
                                      public kit::ui::TableViewDelegate {
public:
    struct SelectedArea {
        int province = 0;
        int city = 0;
        int county = 0;
    };
    static constexpr int kPageSize = 10;

    QMXSearchBranchViewController();
    ~QMXSearchBranchViewController() override;
    QString className() const override { return QStringLiteral("QMXSearchBranchViewController"); }

    void setup() override;
    void loadView() override;
    void viewDidLoad() override;
    void initScrollView() override;
    void initSearchHeadView();
    void initHitTestView();

    void categoryButtonPressed() { showSelectedViewWithIndex(0); }
    void typeButtonPressed() { showSelectedViewWithIndex(1); }
    void areaButtonPressed() { showSelectedViewWithIndex(2); }
    void showSelectedViewWithIndex(int index);
    void pickerSelected();
    void setSelectedProvinceIndex(int i) { selectedArea_.province = i; }
    void setSelectedCityIndex(int i) { selectedArea_.city = i; }
    void setSelectedCountyIndex(int i) { selectedArea_.county = i; }
    void branchAreaUpdataNotification();
    void refreshData();
    void loadMoreData();

    // VYKRequestListModelDelegate
    void modelFinishLoad(VYKRequestListModel* model) override;
    void modelFailLoad(VYKRequestListModel* model, const QString& error) override;
    // TableViewDataSource / TableViewDelegate
    int numberOfRows(kit::ui::TableView&, int section) override;
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;
    double heightForRow(kit::ui::TableView&, kit::ui::IndexPath ip) override;
    void didSelectRow(kit::ui::TableView&, kit::ui::IndexPath ip) override;

    const QStringList& arrayOfCategorys() const { return arrayOfCategorys_; }
    const QStringList& arrayOfTypes() const { return arrayOfTypes_; }
    const QStringList& arrayOfDistances() const { return arrayOfDistances_; }
    int selectedCategory() const { return selectedCategory_; }
    int selectedType() const { return selectedType_; }
    int selectedDistance() const { return selectedDistance_; }
    int selectedIndex() const { return selectedIndex_; }
    bool autoShowAreaPicker() const { return autoShowAreaPicker_; }
    const SelectedArea& selectedArea() const { return selectedArea_; }
    VYKSearchBranchListModel* requestOfLists() const { return requestOfLists_.get(); }
    kit::ui::TableView* tableView() const { return tableView_; }
    kit::ui::View* viewOfHead() const { return viewOfHead_; }
    kit::ui::Button* buttonOfSearchCategory() const { return buttonOfSearchCategory_; }
    kit::ui::Button* buttonOfSearchType() const { return buttonOfSearchType_; }
    kit::ui::Button* buttonOfSearchArea() const { return buttonOfSearchArea_; }
    // The sheet, nullptr before its first use.
    QMXPickerSelectedView* selecedView() const;
    VYKHitTestView* hitTestView() const { return hitTestView_; }
    const QString& Latitude() const { return latitude_; }
    const QString& Longitude() const { return longitude_; }
    bool isNearbyMode() const;

private:
    // The confirmed or working area choice read against the tree: the city
    // and its county, none when the tree does not hold them.
    struct AreaPick {
        const VYKAreaDO* city = nullptr;
        const VYKAreaDO* county = nullptr;
    };
    static bool hasThreeLevels(const std::vector<VYKAreaDO>& tree);
    static AreaPick pick(const std::vector<VYKAreaDO>& tree, const SelectedArea& area);
    void submitSelection(int filter, kit::ui::PickerView& picker, const SelectedArea& working);
    void outsideTouch(VYKHitTestView& view, const QPointF& point);
    // Ends the wait and the pull state as a failed load does.
    void endLoading();

    std::unique_ptr<VYKSearchBranchListModel> requestOfLists_;
    QStringList arrayOfCategorys_;
    QStringList arrayOfTypes_;
    QStringList arrayOfDistances_;
    int selectedCategory_ = 0;
    int selectedType_ = 0;
    int selectedDistance_ = 0;
    int selectedIndex_ = -1;
    bool autoShowAreaPicker_ = false;
    SelectedArea selectedArea_;
    kit::ui::TableView* tableView_ = nullptr;
    kit::ui::View* viewOfHead_ = nullptr;
    kit::ui::Button* buttonOfSearchCategory_ = nullptr;
    kit::ui::Button* buttonOfSearchType_ = nullptr;
    kit::ui::Button* buttonOfSearchArea_ = nullptr;
    QMXSearchFilterSheet sheet_;
    VYKHitTestView* hitTestView_ = nullptr;
    QString latitude_;
    QString longitude_;
    kit::core::NotificationCenter::Token areaObserver_;
    std::vector<kit::core::Subscription> targets_;
    kit::core::WeakPtrFactory<QMXSearchBranchViewController> weakFactory_{this};
};
