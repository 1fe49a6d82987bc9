#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "kit/core/Subscription.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <QVariantMap>
#include <QVariantList>

#include <memory>

class QMXHTTPRequest;

namespace kit::ui {
class Control;
class TableView;
}

// "更多服务": safety tips, contact us and, when the server allows it, the
// version row that runs the version check. The screen asks once when it is
// made whether to show that row.
class QMXMoreViewController : public QMXBaseViewController,
                              public kit::ui::TableViewDataSource,
                              public kit::ui::TableViewDelegate {
public:
    QMXMoreViewController();
    ~QMXMoreViewController() override;
    QString className() const override { return QStringLiteral("QMXMoreViewController"); }

    void setup() override;
    void viewDidLoad() override;

    void rightNavBarButtonPressed();
    // "1" shows the version row; anything else (none, another text, not a text) does not.
    void isShow(const QVariant& appVersion);

    kit::ui::TableView* tableViewOfMenu() const { return tableViewOfMenu_; }
    const QVariantList& arrayOfMenus() const { return arrayOfMenus_; }
    kit::ui::Control* navBarControl() const { return navBarControl_; }

    int numberOfRows(kit::ui::TableView&, int) override { return static_cast<int>(arrayOfMenus_.size()); }
    double heightForRow(kit::ui::TableView&, kit::ui::IndexPath) override { return 49; }
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;
    void didSelectRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;

private:
    void initNavBarControl();
    static QVariantList rows(bool withVersion);

    kit::ui::TableView* tableViewOfMenu_ = nullptr;
    QVariantList arrayOfMenus_;
    kit::ui::Control* navBarControl_ = nullptr;
    kit::core::Subscription navBarControlTarget_;
    kit::core::WeakPtrFactory<QMXMoreViewController> weakFactory_{this};
};
