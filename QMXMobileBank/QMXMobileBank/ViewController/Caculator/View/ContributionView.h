/*
 * Lays out the seven-row contribution form and sends each typed field to its own check in the
 * model. The base class does the work around it: when a field begins editing it reads the typed
 * texts into the model, calls pressedField, then shows the model again. A derived view supplies
 * the model type and the captions of the three result rows.
 */
#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/ContributionModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalculatorFormView.h"

// The design the housing-fund and pension views share: two wages and two
// rates typed, the employee's, the employer's and the total contribution
// shown.
template <class Model>
class ContributionView : public CalculatorFormView<Model> {
    using Base = CalculatorFormView<Model>;

public:
    // Seven rows share 262 - 10 = 252 points, which gives 36 each, under the base class's limit of
    // 40.
    static constexpr double kHeight = 262;
    static constexpr long kPersonRateTag = 1000;
    static constexpr long kEnterpriseRateTag = 1001;

protected:
    // Captions for the employee's, employer's and total results, in that order. The parameter is
    // really a pointer, so the compiler does not check that there are three entries.
    explicit ContributionView(const char* results[3])
        : Base(kHeight, {
                            {ContributionField::CityLastYearMonthSalary, "上年度月均工资", "元", true},
                            {ContributionField::PersonLastYearMonthSalary, "您上一年月均工资", "元", true},
                            {ContributionField::PersonPayRate, "个人缴存比例", "%", true, kPersonRateTag},
                            {ContributionField::EnterprisePayRate, "单位缴存比例", "%", true, kEnterpriseRateTag},
                            {ContributionField::PersonResult, results[0], "元", false},
                            {ContributionField::EnterpriseResult, results[1], "元", false},
                            {ContributionField::TotalResult, results[2], "元", false},
                        })
    {
        // The base constructor creates the fields without text; this puts the model's starting
        // values in them.
        Base::showModel();
    }

    void pressedField(ContributionField f) override
    {
        Model& m = Base::model();
        switch (f) {
        case ContributionField::CityLastYearMonthSalary:
            m.pressedCityLastYearMonthSalary();
            break;
        case ContributionField::PersonLastYearMonthSalary:
            m.pressedPersonLastYearMonthSalary();
            break;
        case ContributionField::EnterprisePayRate:
            m.pressedEnterprisePayRate();
            break;
        // Stands for PersonPayRate. The result rows are not typed, so they have no editing target
        // and do not arrive here.
        default:
            m.pressedPersonPayRate();
            break;
        }
    }
};
