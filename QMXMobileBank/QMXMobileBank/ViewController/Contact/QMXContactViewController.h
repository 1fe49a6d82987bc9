#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <QVariantList>

namespace kit::ui {
class TableView;
}

// "联系我们": the hotline (dialled after a confirmation), the bank's web site
// (opened in the browser after a confirmation) and the WeChat page. The
// number and the host are settings.
class QMXContactViewController : public QMXBaseViewController,
                                 public kit::ui::TableViewDataSource,
                                 public kit::ui::TableViewDelegate {
public:
    QMXContactViewController();
    ~QMXContactViewController() override;
    QString className() const override { return QStringLiteral("QMXContactViewController"); }

    void viewDidLoad() override;

    static QString hotline();
    static QString siteHost();

    kit::ui::TableView* tableView() const { return tableView_; }
    const QVariantList& arrayOfDatas() const { return arrayOfDatas_; }

    int numberOfRows(kit::ui::TableView&, int) override { return static_cast<int>(arrayOfDatas_.size()); }
    double heightForRow(kit::ui::TableView&, kit::ui::IndexPath) override { return 49; }
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;
    void didSelectRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;

private:
    // "确定" (button 0) opens the address; "取消" nothing.
    static void confirmAndOpen(const QString& message, const QString& url);

    kit::ui::TableView* tableView_ = nullptr;
    QVariantList arrayOfDatas_;
};
