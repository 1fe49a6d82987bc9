#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorModel.h"

enum class ContributionField {
    CityLastYearMonthSalary,  // shown, never used
    PersonLastYearMonthSalary,
    PersonPayRate,
    EnterprisePayRate,
    PersonResult,      // personfund / personinsurance
    EnterpriseResult,  // enterprisefund / enterpriseinsurance
    TotalResult,       // totalfund / totalinsurance
    Count,
    None,
};

// Monthly contributions of the employee and the employer from the
// employee's average wage: the design the housing-fund and the pension
// calculators share.
class ContributionModel : public CalculatorModel<ContributionField> {
public:
    using Field = ContributionField;

    virtual void CaclWorkDidRefresh();
    void keyBoardDidChanged() override;
    void calc();

    void pressedCityLastYearMonthSalary();
    void pressedPersonLastYearMonthSalary();
    void pressedEnterprisePayRate();
    void pressedPersonPayRate();

protected:
    ContributionModel() = default;

private:
    void alertFirstEmpty(std::initializer_list<Field> checks);
};
