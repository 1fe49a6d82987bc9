#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/EndowmentInsuranceModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/ContributionView.h"

// The pension insurance calculator's view (a view, whatever its name says).
class endowmentinsuranceController : public ContributionView<EndowmentInsuranceModel> {
public:
    endowmentinsuranceController();
    ~endowmentinsuranceController() override;
    QString className() const override { return QStringLiteral("endowmentinsuranceController"); }
};
