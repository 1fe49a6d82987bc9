#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <QStringList>

class ForeignExchangeView;

namespace kit::ui {
class TableView;
}

// A currency-choice screen for the exchange calculator: one row "日元";
// choosing it empties the calculator's currency and rate and goes back.
// The calculator opens its currency table instead, so nothing opens this.
class MoneyKindSelectorViewController : public QMXBaseViewController,
                                        public kit::ui::TableViewDataSource,
                                        public kit::ui::TableViewDelegate {
public:
    static inline const QString kIdentifier = QStringLiteral("TimeSelectorTableIdentifier");

    MoneyKindSelectorViewController();
    ~MoneyKindSelectorViewController() override;
    QString className() const override { return QStringLiteral("MoneyKindSelectorViewController"); }

    // Not owned.
    ForeignExchangeView* foreignExchangeView() const;
    void setForeignExchangeView(ForeignExchangeView* v);
    const QStringList& listData1() const { return listData1_; }
    const QStringList& listData2() const { return listData2_; }
    kit::ui::TableView* tableView() const { return table_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfRows(kit::ui::TableView&, int) override { return 1; }
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;
    void didSelectRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;

private:
    kit::core::WeakPtr<kit::ui::View> foreignExchangeView_;
    QStringList listData1_;
    QStringList listData2_;
    kit::ui::TableView* table_ = nullptr;
};
