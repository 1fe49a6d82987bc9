#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/FinanceMenuViewController.h"

// "金融工具": the loan rates, the deposit rates and the exchange-rate board.
class QMXFinanceUtilViewController : public FinanceMenuViewController {
public:
    QMXFinanceUtilViewController();
    ~QMXFinanceUtilViewController() override;
    QString className() const override { return QStringLiteral("QMXFinanceUtilViewController"); }

    void viewDidLoad() override;
    void didSelectRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;
};
