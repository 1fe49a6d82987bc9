#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/FinanceMenuViewController.h"

// "银行资讯": the three kinds of bank message, each opening its list; the
// rows are the finance tools' rows.
class QMXBankInformationViewController : public FinanceMenuViewController {
public:
    QMXBankInformationViewController();
    ~QMXBankInformationViewController() override;
    QString className() const override { return QStringLiteral("QMXBankInformationViewController"); }

    void viewDidLoad() override;
    void didSelectRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;
};
