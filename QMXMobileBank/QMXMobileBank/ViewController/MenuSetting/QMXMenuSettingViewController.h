#pragma once

#include "QMXMobileBank/QMXMobileBank/DataObject/MenuDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class MenuGroupList;

namespace kit::ui {
class TableView;
}

// "添加常用": the server's shown top menus as sections with their child
// menus as rows; ticks choose the home screen's favourites, default
// favourites are ticked and locked. "保存" stores the choice (the locked
// defaults always with it) and tells the home screen; the back button
// changes nothing. The class also keeps the stored form of the favourites.
class QMXMenuSettingViewController : public QMXBaseViewController,
                                     public kit::ui::TableViewDataSource,
                                     public kit::ui::TableViewDelegate {
public:
    // User defaults: the favourite menu IDs in the user's order.
    static const QString kFavoriteMenuCacheKey;
    static constexpr double kRowHeight = 50;

    // Stores the IDs of the menu model's favourites, in order (absent IDs
    // are left out), and synchronises.
    static void saveFavoriteMenusCache();
    // What is stored under the key; an invalid value when nothing is.
    static QVariant loadFavoriteMenusCache();

    QMXMenuSettingViewController();
    ~QMXMenuSettingViewController() override;
    QString className() const override { return QStringLiteral("QMXMenuSettingViewController"); }

    void setup() override;
    void viewDidLoad() override;
    // The snapshot of the menu model the screen edits.
    void loadTableData();
    void leftBarButtonPressed();
    void rightBarButtonPressed();

    // The ticks and the open state.
    void sectionSelect(int section);
    void sectionUnselect(int section);
    void sectionOpen(int section);
    void sectionClose(int section);
    void cellSelect(kit::ui::IndexPath indexPath);
    void cellUnselect(kit::ui::IndexPath indexPath);

    int numberOfSections(kit::ui::TableView&) override;
    int numberOfRows(kit::ui::TableView&, int section) override;
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView&, kit::ui::IndexPath ip) override;
    double heightForRow(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }
    double heightForHeader(kit::ui::TableView&, int) override { return kRowHeight; }
    double heightForFooter(kit::ui::TableView&, int) override { return 0; }
    std::unique_ptr<kit::ui::View> viewForHeader(kit::ui::TableView&, int section) override;

    const std::vector<std::shared_ptr<MenuGroupList>>& tableDataArray() const { return tableDataArray_; }
    const MenuList& selectedMenuArray() const { return selectedMenuArray_; }
    const MenuList& arrayOfMustSelected() const { return arrayOfMustSelected_; }
    kit::ui::TableView* table() const;

private:
    void close();
    std::shared_ptr<MenuGroupList> groupAt(int section) const;
    std::shared_ptr<MenuDO> rowAt(kit::ui::IndexPath ip) const;
    bool isMust(const MenuDO& menu) const;
    bool isChosen(const MenuDO& menu) const;
    void choose(const std::shared_ptr<MenuDO>& menu);
    void unchoose(const MenuDO& menu);

    std::vector<std::shared_ptr<MenuGroupList>> tableDataArray_;
    MenuList selectedMenuArray_;
    MenuList arrayOfMustSelected_;
    kit::core::WeakPtr<kit::ui::View> table_;
    kit::core::WeakPtrFactory<QMXMenuSettingViewController> weakFactory_{this};
};
