#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <QStringList>

namespace kit::ui {
class TableView;
}

// A short menu of icon rows (icon, title, arrow, a line from 45 points in)
// on a light grey screen below the bar; a subclass names the rows in
// viewDidLoad (after the base) and opens what a tap asks for.
class FinanceMenuViewController : public QMXBaseViewController,
                                  public kit::ui::TableViewDataSource,
                                  public kit::ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 48;

    FinanceMenuViewController();
    ~FinanceMenuViewController() override;

    void viewDidLoad() override;

    kit::ui::TableView* tableView() const { return table_; }
    const QStringList& arrOfName() const { return arrOfName_; }
    const QStringList& arrOfImg() const { return arrOfImg_; }

    int numberOfRows(kit::ui::TableView&, int) override { return static_cast<int>(arrOfName_.size()); }
    double heightForRow(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;

protected:
    void setRows(QStringList names, QStringList images);

private:
    kit::ui::TableView* table_ = nullptr;
    QStringList arrOfName_;
    QStringList arrOfImg_;
};
