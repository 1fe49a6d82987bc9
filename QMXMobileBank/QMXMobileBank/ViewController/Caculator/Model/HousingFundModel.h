#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/ContributionModel.h"

// The housing provident fund ("住房公积金").
class HousingFundModel final : public ContributionModel {
public:
    HousingFundModel();
};
