/*
 * Declares a screen that is at once the table's data source, the table's delegate and the model's
 * delegate, so rows, taps and load results all meet in one object. setType() chooses the message
 * type, viewDidLoad() starts the first load, and the row callbacks answer from the model. The
 * table belongs to the view tree, while the model belongs to this class.
 */
#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseScrollViewController.h"
#include "QMXMobileBank/Share/Model/VYKRequestListModelDelegate.h"
#include "kit/core/NotificationCenter.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>

class VYKQueryInfoListModel;

namespace kit::ui {
class TableView;
}

// One type of bank message ("1" 优惠快讯, "2" 银行公告, "3" 金融产品) as a
// paged list of ten a page, pulled down to reload and up for the next page;
// a tap opens the message. A type with no messages says "无相关数据" and
// leaves.
class QMXQueryInformationViewController : public QMXBaseScrollViewController,
                                          public VYKRequestListModelDelegate,
                                          public kit::ui::TableViewDataSource,
                                          public kit::ui::TableViewDelegate {
public:
    static constexpr const char* kService = "common/public.do?action=act045&msgType=%1&pageNum=%2&pageSize=%3";
    static constexpr int kPageSize = 10;

    QMXQueryInformationViewController();
    // Defined in the source file, because the model's type is incomplete here and unique_ptr needs
    // it whole to delete it.
    ~QMXQueryInformationViewController() override;
    QString className() const override { return QStringLiteral("QMXQueryInformationViewController"); }

    const QString& type() const { return type_; }
    // Read at each refreshData(), so a later change takes effect with the next refresh.
    void setType(const QString& t) { type_ = t; }

    void initScrollView() override;
    void viewDidLoad() override;
    void refreshData();
    void loadMoreData();

    kit::ui::TableView* tableView() const { return tableView_; }
    VYKQueryInfoListModel* requestOfLists() const { return requestOfLists_.get(); }
    int rowCount() const;

    void modelFinishLoad(VYKRequestListModel* model) override;
    void modelFailLoad(VYKRequestListModel* model, const QString& error) override;

    int numberOfRows(kit::ui::TableView&, int) override { return rowCount(); }
    double heightForRow(kit::ui::TableView&, kit::ui::IndexPath) override;
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;
    void didSelectRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;

private:
    void showNoData();

    QString type_;
    kit::ui::TableView* tableView_ = nullptr;
    // Null until the first refreshData(); loadMoreData() does nothing before that.
    std::unique_ptr<VYKQueryInfoListModel> requestOfLists_;
    kit::core::NotificationCenter::Token noData_;
    // Last member, so it is destroyed first, before the model and the observer token.
    kit::core::WeakPtrFactory<QMXQueryInformationViewController> weakFactory_{this};
};
