/*
 * Declares a screen that is at once the table's data source, the table's delegate and the request
 * model's delegate. Loading goes out through refreshData and loadMoreData, and comes back through
 * the two model callbacks. The table methods then read the result through rowCount, so no second
 * copy of the rows is kept here.
 */
#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseScrollViewController.h"
#include "QMXMobileBank/Share/Model/VYKRequestListModelDelegate.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>

class QMXExchangeDO;
class VYKRequestListModel;

namespace kit::ui {
class TableView;
}

// "外汇牌价": the bank's exchange-rate board, one card per currency, loaded
// through the list model (page 1 of 10) and reloaded by a pull on the list.
// The cards always follow the model's rows.
class QMXExchangeViewController : public QMXBaseScrollViewController,
                                  public VYKRequestListModelDelegate,
                                  public kit::ui::TableViewDataSource,
                                  public kit::ui::TableViewDelegate {
public:
    static constexpr const char* kService = "common/public.do?action=act040";

    QMXExchangeViewController();
    ~QMXExchangeViewController() override;
    QString className() const override { return QStringLiteral("QMXExchangeViewController"); }

    void initScrollView() override;
    void viewDidLoad() override;
    // Creates the model when needed and loads the first page; safe to repeat, since an existing
    // model is reused.
    void refreshData();
    void loadMoreData();

    kit::ui::TableView* tableView() const { return tableView_; }
    VYKRequestListModel* requestOfLists() const { return requestOfLists_.get(); }
    // The model's rows; none before the first reply.
    int rowCount() const;

    void modelFinishLoad(VYKRequestListModel* model) override;
    void modelFailLoad(VYKRequestListModel* model, const QString& error) override;

    int numberOfSections(kit::ui::TableView&) override;
    // One row per section: the currency is chosen by the section index.
    int numberOfRows(kit::ui::TableView&, int) override { return 1; }
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;
    double heightForRow(kit::ui::TableView&, kit::ui::IndexPath) override;
    // No gap above the first card, 10 points above the later ones; viewForHeader builds its view
    // with the same heights.
    double heightForHeader(kit::ui::TableView&, int section) override { return section == 0 ? 0 : 10; }
    std::unique_ptr<kit::ui::View> viewForHeader(kit::ui::TableView&, int section) override;

private:
    // Owned by the root view; null until initScrollView has run.
    kit::ui::TableView* tableView_ = nullptr;
    // Null until the first refreshData, so its users test it or pass the null on to
    // QMXListLoading.
    std::unique_ptr<VYKRequestListModel> requestOfLists_;
    // Declared last and therefore destroyed first, before the model and the other members.
    kit::core::WeakPtrFactory<QMXExchangeViewController> weakFactory_{this};
};
