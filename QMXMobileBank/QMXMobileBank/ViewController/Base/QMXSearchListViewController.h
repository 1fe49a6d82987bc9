#pragma once

#include "QMXMobileBank/QMXMobileBank/View/QMXSearchFilterSheet.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseScrollViewController.h"
#include "QMXMobileBank/Share/Model/VYKRequestListModelDelegate.h"
#include "kit/core/Subscription.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <QStringList>

#include <functional>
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
class VYKRequestListModel;

// What the branch and the merchant searches share: the list under the bar
// with its pull views, a header of three filter buttons (category, type,
// distance or area) that open one picker sheet, closed again by a touch
// elsewhere, and the end of each load. A screen names its choices, its area
// wheels, what a choice does and what it asks the server.
class QMXSearchListViewController : public QMXBaseScrollViewController,
                                    public VYKRequestListModelDelegate,
                                    public kit::ui::TableViewDataSource,
                                    public kit::ui::TableViewDelegate {
public:
    // Rows of the area wheels: province (when the tree has three levels), city, county.
    struct SelectedArea {
        int province = 0;
        int city = 0;
        int county = 0;
    };
    static constexpr int kPageSize = 10;

    ~QMXSearchListViewController() override;

    // Each filter starts on its first choice, no sheet open.
    void setup() override;
    void loadView() override;
    void initScrollView() override;
    void initSearchHeadView();
    void initHitTestView();

    void categoryButtonPressed() { showSelectedViewWithIndex(0); }
    void typeButtonPressed() { showSelectedViewWithIndex(1); }
    void areaButtonPressed() { showSelectedViewWithIndex(2); }
    // Opens the sheet on filter `index` (0 category, 1 type, 2 distance or
    // area); the filter already open stays as it is.
    void showSelectedViewWithIndex(int index);
    // The buttons' titles follow the choices.
    void pickerSelected();
    void setSelectedProvinceIndex(int i) { selectedArea_.province = i; }
    void setSelectedCityIndex(int i) { selectedArea_.city = i; }
    void setSelectedCountyIndex(int i) { selectedArea_.county = i; }
    virtual void refreshData() = 0;
    void loadMoreData();

    // VYKRequestListModelDelegate: a failure ends the load as it stands.
    void modelFinishLoad(VYKRequestListModel* model) override;
    void modelFailLoad(VYKRequestListModel* model, const QString& error) override;
    int numberOfRows(kit::ui::TableView&, int section) override;

    const QStringList& arrayOfCategorys() const { return arrayOfCategorys_; }
    const QStringList& arrayOfDistances() const { return arrayOfDistances_; }
    int selectedCategory() const { return selectedCategory_; }
    int selectedDistance() const { return selectedDistance_; }
    int selectedIndex() const { return selectedIndex_; }
    bool autoShowAreaPicker() const { return autoShowAreaPicker_; }
    const SelectedArea& selectedArea() const { return selectedArea_; }
    kit::ui::TableView* tableView() const { return tableView_; }
    kit::ui::View* viewOfHead() const { return viewOfHead_; }
    kit::ui::Button* buttonOfSearchCategory() const { return buttonOfSearchCategory_; }
    kit::ui::Button* buttonOfSearchType() const { return buttonOfSearchType_; }
    kit::ui::Button* buttonOfSearchArea() const { return buttonOfSearchArea_; }
    // The sheet, nullptr before its first use.
    QMXPickerSelectedView* selecedView() const { return sheet_.sheet(); }
    VYKHitTestView* hitTestView() const { return hitTestView_; }

protected:
    // The area filter's wheels over the screen's working choice, made anew
    // each time the sheet opens on it.
    struct AreaWheels {
        int count = 1;
        std::function<int(int wheel)> rows;
        std::function<QString(int row, int wheel)> title;
        std::function<int(int wheel)> selectedRow;
        std::function<void(int row, int wheel)> selected;
    };

    QMXSearchListViewController();
    // Ends the sheet's and the pull views' calls into the screen; the first
    // step of a subclass's destructor.
    void stopCallbacks();
    virtual VYKRequestListModel* listModel() const = 0;
    // Whether the third filter is the area (else the distance).
    virtual bool isAreaChosen() const = 0;
    virtual AreaWheels areaWheels() = 0;
    // "city:county" of the chosen area, none when the tree does not hold it.
    virtual std::optional<QString> chosenAreaTitle() const = 0;
    virtual void submitSelection(int filter, kit::ui::PickerView& picker) = 0;
    // Ends the wait and the pull state and shows what the list holds.
    void endLoading();
    // A query value as URL text.
    static QString encoded(const QString& value);

    QStringList arrayOfCategorys_;
    QStringList arrayOfTypes_;
    QStringList arrayOfDistances_;
    int selectedCategory_ = 0;
    int selectedType_ = 0;
    int selectedDistance_ = 0;
    int selectedIndex_ = -1;
    bool autoShowAreaPicker_ = false;
    SelectedArea selectedArea_;
    // The area the wheels show while the sheet is open on it.
    std::shared_ptr<SelectedArea> working_ = std::make_shared<SelectedArea>();

private:
    void outsideTouch(VYKHitTestView& view, const QPointF& point);

    kit::ui::TableView* tableView_ = nullptr;
    kit::ui::View* viewOfHead_ = nullptr;
    kit::ui::Button* buttonOfSearchCategory_ = nullptr;
    kit::ui::Button* buttonOfSearchType_ = nullptr;
    kit::ui::Button* buttonOfSearchArea_ = nullptr;
    QMXSearchFilterSheet sheet_;
    VYKHitTestView* hitTestView_ = nullptr;
    std::vector<kit::core::Subscription> targets_;
    kit::core::WeakPtrFactory<QMXSearchListViewController> weakFactory_{this};
};
