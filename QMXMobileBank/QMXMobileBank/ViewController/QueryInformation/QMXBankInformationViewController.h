#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <QStringList>

namespace kit::ui {
class TableView;
}

// "银行资讯": the three kinds of bank message, each opening its list.
class QMXBankInformationViewController : public QMXBaseViewController,
                                         public kit::ui::TableViewDataSource,
                                         public kit::ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 48;

    QMXBankInformationViewController();
    ~QMXBankInformationViewController() override;
    QString className() const override { return QStringLiteral("QMXBankInformationViewController"); }

    void viewDidLoad() override;

    kit::ui::TableView* tableView() const { return table_; }
    const QStringList& arrOfName() const { return arrOfName_; }
    const QStringList& arrOfImg() const { return arrOfImg_; }

    int numberOfRows(kit::ui::TableView&, int) override { return static_cast<int>(arrOfName_.size()); }
    double heightForRow(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;
    void didSelectRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;

private:
    kit::ui::TableView* table_ = nullptr;
    QStringList arrOfName_;
    QStringList arrOfImg_;
};
