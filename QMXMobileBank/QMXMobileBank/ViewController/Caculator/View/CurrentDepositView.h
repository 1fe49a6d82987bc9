#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CurrentDepositModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/DayDepositView.h"

// The current deposit calculator's view: interest by days between the two
// dates.
class CurrentDepositView : public DayDepositView<CurrentDepositModel> {
public:
    CurrentDepositView();
    ~CurrentDepositView() override;
    QString className() const override { return QStringLiteral("CurrentDepositView"); }
};
