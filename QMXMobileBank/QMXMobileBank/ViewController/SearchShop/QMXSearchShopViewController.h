/*
 * Declares the merchant search screen on top of the shared filtered list. The base class supplies
 * the filter sheet and paging, and the overrides here supply the query, the area wheels and the
 * cells. The screen owns its list model and its two notification tokens.
 */
#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXSearchListViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/DataObject/VYKShopAreaDO.h"
#include "kit/core/NotificationCenter.h"

#include <memory>
#include <optional>
#include <vector>

// A forward declaration is enough here because the constructor and destructor are defined in the
// source file, where unique_ptr can see the complete type.
class VYKQueryShopListModel;

// "特惠商户": merchants with offers near the user ("我的附近", 3000, 2000 or
// 1000 m) or in an area and sub-area ("区域查找"), by business type. The list
// follows position updates; a failed load shows the server's message.
class QMXSearchShopViewController : public QMXSearchListViewController {
public:
    QMXSearchShopViewController();
    ~QMXSearchShopViewController() override;
    QString className() const override { return QStringLiteral("QMXSearchShopViewController"); }

    void setup() override;
    void viewDidLoad() override;
    void initScrollView() override;

    void refreshData() override;
    void shopAreaUpdataNotification();
    void locationUpdataNotification();

    void modelFailLoad(VYKRequestListModel* model, const QString& error) override;
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;
    double heightForRow(kit::ui::TableView&, kit::ui::IndexPath ip) override;
    void didSelectRow(kit::ui::TableView&, kit::ui::IndexPath ip) override;

    const QStringList& arrayOfShopTypes() const { return arrayOfTypes_; }
    int selectedShopType() const { return selectedType_; }
    VYKQueryShopListModel* requestOfLists() const { return requestOfLists_.get(); }
    bool isAreaMode() const;

protected:
    VYKRequestListModel* listModel() const override;
    bool isAreaChosen() const override { return isAreaMode(); }
    // Each call starts a fresh working selection, which submitSelection reads for the area filter.
    AreaWheels areaWheels() override;
    // None while no valid area and sub-area can be looked up.
    std::optional<QString> chosenAreaTitle() const override;
    void submitSelection(int filter, kit::ui::PickerView& picker) override;

private:
    // Bounds-checked lookup that returns a pointer into the list, not a copy.
    static const VYKShopAreaDO* at(const std::vector<VYKShopAreaDO>* list, qint64 i);

    // Null until the first refreshData(), so users of the pointer have to allow for that.
    std::unique_ptr<VYKQueryShopListModel> requestOfLists_;
    kit::core::NotificationCenter::Token areaObserver_;
    kit::core::NotificationCenter::Token locationObserver_;
    // Declared last so that it is destroyed before the other members.
    kit::core::WeakPtrFactory<QMXSearchShopViewController> weakFactory_{this};
};
