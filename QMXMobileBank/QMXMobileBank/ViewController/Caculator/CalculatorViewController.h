/*
 * Declares a screen that is both data source and delegate of one table: the table asks it for
 * counts, cells, headers and heights, and reports a chosen row through didSelectRow. Row titles
 * and rounded corners are static functions of the index path, so they can be had without a
 * controller. The currency request is kept as a member, so it can outlive the call that starts it.
 */
#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalculatorCell.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <QStringList>

#include <memory>

class QMXHTTPRequest;

namespace kit::ui {
class TableView;
}

// The calculator hub "计算器": the calculators in four sections; a row opens
// the work screen with its calculator. The exchange row fetches the
// currency rows first.
class CalculatorViewController : public QMXBaseViewController,
                                 public kit::ui::TableViewDataSource,
                                 public kit::ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 49;

    CalculatorViewController();
    ~CalculatorViewController() override;
    QString className() const override { return QStringLiteral("CalculatorViewController"); }

    void viewDidLoad() override;

    kit::ui::TableView* tableCalculator() const { return table_; }
    const QStringList& arrSection() const { return arrSection_; }
    QMXHTTPRequest* requestForeign() const { return requestForeign_.get(); }
    // The title of a row, empty for none.
    static QString rowTitle(kit::ui::IndexPath ip);
    // The corners a row rounds.
    static CalculatorCell::Corners roundedCorners(kit::ui::IndexPath ip);

    int numberOfSections(kit::ui::TableView&) override;
    int numberOfRows(kit::ui::TableView&, int section) override;
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;
    double heightForRow(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }
    double heightForHeader(kit::ui::TableView&, int) override { return 36; }
    std::unique_ptr<kit::ui::View> viewForHeader(kit::ui::TableView& table, int section) override;
    void didSelectRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;

private:
    void requestForeignRates();
    void foreignRatesArrived(QMXHTTPRequest* request);

    // Null until it is assigned, so tableCalculator() can return null.
    kit::ui::TableView* table_ = nullptr;
    QStringList arrSection_;
    // Empty until a request is stored, and requestForeign() is then null.
    std::shared_ptr<QMXHTTPRequest> requestForeign_;
    // Declared last, so it is the first member destroyed, before the request and the section
    // titles; new members belong above it.
    kit::core::WeakPtrFactory<CalculatorViewController> weakFactory_{this};
};
