#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/ContributionModel.h"

// The pension insurance: the housing fund's design; its refresh also puts
// the employee's wage field under edit.
class EndowmentInsuranceModel final : public ContributionModel {
public:
    EndowmentInsuranceModel();
    void CaclWorkDidRefresh() override;
};
