/*
 * Binds ContributionView to HousingFundModel, adding only construction, destruction and a class
 * name, so the form's behaviour comes from the base and its model.
 */
#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/HousingFundModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/ContributionView.h"

// The housing provident fund calculator's view ("住房公积金").
class housingfundView : public ContributionView<HousingFundModel> {
public:
    housingfundView();
    ~housingfundView() override;
    QString className() const override { return QStringLiteral("housingfundView"); }
};
