#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXGridMenuViewController.h"

// The "手机银行" tab: the bank menus.
class QMXBankViewController : public QMXGridMenuViewController {
public:
    // On screens below this height the grid is made shorter by kShorterBy.
    static constexpr double kShortScreen = 500;
    static constexpr double kShorterBy = 90;

    QString className() const override { return QStringLiteral("QMXBankViewController"); }
    void viewDidLoad() override;
    void reloadgridView();
    MenuList menus() const override;
};
