#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/NoticeLoansModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/DayDepositView.h"

// The notice deposit calculator's view ("通知存款"): one-day or seven-day
// notice.
class NoticeLoans : public DayDepositView<NoticeLoansModel> {
public:
    NoticeLoans();
    ~NoticeLoans() override;
    QString className() const override { return QStringLiteral("NoticeLoans"); }
};
