/*
 * Declares a screen that keeps its own message record and acts as both data source and delegate of
 * the table it builds. The record is given at construction, before the view loads, and the table
 * callbacks read the text from it.
 */
#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseScrollViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXInformationDO.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

namespace kit::ui {
class Label;
class TableView;
}

// "详细内容": one bank message, its title and date in a head that stays at
// the top while the text scrolls below it.
class QMXInformationDetailViewController : public QMXBaseScrollViewController,
                                           public kit::ui::TableViewDataSource,
                                           public kit::ui::TableViewDelegate {
public:
    static inline const QString kCellIdentifier = QStringLiteral("QMXInformationDetailCellIdentifier");
    // Used both for the head's frame and for the offset of the text in the row, so changing it
    // moves the two together.
    static constexpr double kHeadHeight = 60;

    explicit QMXInformationDetailViewController(QMXInformationDO information);
    ~QMXInformationDetailViewController() override;
    QString className() const override { return QStringLiteral("QMXInformationDetailViewController"); }

    void viewDidLoad() override;

    const QMXInformationDO& information() const { return information_; }
    kit::ui::TableView* tableView() const { return tableView_; }
    kit::ui::Label* lbTitle() const { return lbTitle_; }
    kit::ui::Label* lbDate() const { return lbDate_; }

    // The whole message text is one row; its height carries the scrolling.
    int numberOfRows(kit::ui::TableView&, int) override { return 1; }
    double heightForRow(kit::ui::TableView&, kit::ui::IndexPath) override;
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;

private:
    // Moved in by the constructor and not changed by this class afterwards.
    QMXInformationDO information_;
    // These three point to views owned by the view tree and are null until viewDidLoad has run.
    kit::ui::TableView* tableView_ = nullptr;
    kit::ui::Label* lbTitle_ = nullptr;
    kit::ui::Label* lbDate_ = nullptr;
};
