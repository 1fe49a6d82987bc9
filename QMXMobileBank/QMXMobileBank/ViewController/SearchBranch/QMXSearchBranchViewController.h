#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXSearchListViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/DataObject/VYKAreaDO.h"
#include "kit/core/NotificationCenter.h"

#include <memory>
#include <optional>
#include <vector>

class VYKSearchBranchListModel;

// "网点查询": the bank's branches and ATMs near the user ("我的附近") or
// in an area of the branch area tree ("区域查找"), filtered by kind. Three
// header buttons open one shared picker sheet; a touch elsewhere closes it.
class QMXSearchBranchViewController : public QMXSearchListViewController {
public:
    QMXSearchBranchViewController();
    ~QMXSearchBranchViewController() override;
    QString className() const override { return QStringLiteral("QMXSearchBranchViewController"); }

    void setup() override;
    void viewDidLoad() override;

    void branchAreaUpdataNotification();
    void refreshData() override;

    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;
    double heightForRow(kit::ui::TableView&, kit::ui::IndexPath ip) override;
    void didSelectRow(kit::ui::TableView&, kit::ui::IndexPath ip) override;

    const QStringList& arrayOfTypes() const { return arrayOfTypes_; }
    int selectedType() const { return selectedType_; }
    VYKSearchBranchListModel* requestOfLists() const { return requestOfLists_.get(); }
    const QString& Latitude() const { return latitude_; }
    const QString& Longitude() const { return longitude_; }
    bool isNearbyMode() const;

protected:
    VYKRequestListModel* listModel() const override;
    bool isAreaChosen() const override { return !isNearbyMode(); }
    AreaWheels areaWheels() override;
    std::optional<QString> chosenAreaTitle() const override;
    void submitSelection(int filter, kit::ui::PickerView& picker) override;

private:
    // The confirmed or working area choice read against the tree: the city
    // and its county, none when the tree does not hold them.
    struct AreaPick {
        const VYKAreaDO* city = nullptr;
        const VYKAreaDO* county = nullptr;
    };
    static bool hasThreeLevels(const std::vector<VYKAreaDO>& tree);
    static AreaPick pick(const std::vector<VYKAreaDO>& tree, const SelectedArea& area);

    std::unique_ptr<VYKSearchBranchListModel> requestOfLists_;
    QString latitude_;
    QString longitude_;
    kit::core::NotificationCenter::Token areaObserver_;
    kit::core::WeakPtrFactory<QMXSearchBranchViewController> weakFactory_{this};
};
