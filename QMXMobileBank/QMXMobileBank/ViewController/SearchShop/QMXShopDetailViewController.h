/*
 * Shows one merchant as a three-section table, with the controller serving as the table's own data
 * source and delegate. The merchant is handed over through setShop, and the row callbacks are
 * addressed by section and row. The section and row counts are fixed here, so the code that sizes,
 * fills and selects rows has to agree with them.
 */
#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseScrollViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/DataObject/QMXShopDO.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

namespace kit::ui {
class TableView;
}

// "商户信息": one merchant's picture, name and description, offer rules and
// period, the address (opens the map) and the phone (calls after asking).
class QMXShopDetailViewController : public QMXBaseScrollViewController,
                                    public kit::ui::TableViewDataSource,
                                    public kit::ui::TableViewDelegate {
public:
    QMXShopDetailViewController();
    ~QMXShopDetailViewController() override;
    QString className() const override { return QStringLiteral("QMXShopDetailViewController"); }

    const QMXShopDO& shop() const { return shop_; }
    // Only stores the value and does not reload the table, so set the merchant before the rows are
    // built.
    void setShop(const QMXShopDO& s) { shop_ = s; }
    kit::ui::TableView* tableView() const { return tableView_; }

    void loadView() override;
    void viewDidLoad() override;

    int numberOfSections(kit::ui::TableView&) override { return 3; }
    // Gives 1 + 2 + 2 = 5 rows: the picture row alone in section 0, and two text rows in each of
    // the sections rowText serves.
    int numberOfRows(kit::ui::TableView&, int section) override { return section == 0 ? 1 : 2; }
    double heightForHeader(kit::ui::TableView&, int section) override { return section == 0 ? 0 : 20; }
    double heightForRow(kit::ui::TableView&, kit::ui::IndexPath ip) override;
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;
    void didSelectRow(kit::ui::TableView&, kit::ui::IndexPath ip) override;

private:
    // The text of a text row (sections 1 and 2).
    QString rowText(kit::ui::IndexPath ip) const;

    QMXShopDO shop_;
    // Starts null, so tableView() can return null before the view is built.
    kit::ui::TableView* tableView_ = nullptr;
};
