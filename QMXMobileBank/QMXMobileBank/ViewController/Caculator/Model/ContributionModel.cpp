/*
 * Computes the employee's and the employer's monthly contributions from one wage and two
 * percentage rates. CaclWorkDidRefresh seeds the fields; after each key keyBoardDidChanged checks
 * both rates and then runs calc, which writes the three results. The pressed methods switch the
 * edited field and warn about the first empty one among the others, without calculating.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/ContributionModel.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorUtil.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorAlert.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorText.h"
#include "kit/core/Numbers.h"

using Field = ContributionField;

void ContributionModel::CaclWorkDidRefresh()
{
    setText(Field::CityLastYearMonthSalary, QStringLiteral("0"));
    setText(Field::PersonLastYearMonthSalary, QStringLiteral("0"));
    setText(Field::PersonResult, QStringLiteral("0.00"));
    setText(Field::EnterpriseResult, QStringLiteral("0.00"));
    setText(Field::TotalResult, QStringLiteral("0.00"));
    setText(Field::PersonPayRate, QStringLiteral("12"));
    setText(Field::EnterprisePayRate, QStringLiteral("12"));
}

void ContributionModel::keyBoardDidChanged()
{
    // A rate of 100 or more stops here, before calc: "100" is put back to "10" and the results
    // keep their earlier values until the next accepted change. Otherwise "12.345", six
    // characters, is cut to "12.34".
    const QString enterprise = text(Field::EnterprisePayRate);
    if (!keepPercentBelowHundred(Field::EnterprisePayRate, CalculatorText::number(enterprise),
                                 QStringLiteral("单位缴存比例不得大于100%"), 4, 5, 2))
        return;
    const QString person = text(Field::PersonPayRate);
    if (!keepPercentBelowHundred(Field::PersonPayRate, CalculatorText::number(person),
                                 QStringLiteral("个人缴存比例不得大于100%"), 4, 5, 2))
        return;
    calc();
}

void ContributionModel::calc()
{
    // A wage of 8,000 with both rates at 12 gives 960.00 each and 1,920.00 in total.
    const double w = CalculatorText::number(text(Field::PersonLastYearMonthSalary));
    const double person = w * CalculatorText::number(text(Field::PersonPayRate)) * 0.01;
    const double enterprise = w * CalculatorText::number(text(Field::EnterprisePayRate)) * 0.01;
    auto money = [](double v) { return CalculatorUtil::addPoint(kit::core::Numbers::format("%0.2f", v)); };
    setText(Field::PersonResult, money(person));
    setText(Field::EnterpriseResult, money(enterprise));
    // The total is summed before rounding, so it can differ by a cent from the two shown parts:
    // 0.004 and 0.004 show as 0.00 each, their sum as 0.01.
    setText(Field::TotalResult, money(person + enterprise));
}

// Fields are checked in the order given, and one message at most is shown. Any field other than
// the wage and the employee's rate gets the employer's message, so a new field needs its own
// branch.
void ContributionModel::alertFirstEmpty(std::initializer_list<Field> checks)
{
    for (Field f : checks) {
        if (!text(f).isEmpty())
            continue;
        if (f == Field::PersonLastYearMonthSalary)
            CalculatorAlert::show(QStringLiteral("您上一年月均工资不得为空"));
        else if (f == Field::PersonPayRate)
            CalculatorAlert::show(QStringLiteral("个人缴存比例不得为空"));
        else
            CalculatorAlert::show(QStringLiteral("单位缴存比例不得为空"));
        return;
    }
}

void ContributionModel::pressedCityLastYearMonthSalary()
{
    // The field is switched before the check, so it becomes the edited one even when an alert
    // appears.
    setEditingField(Field::CityLastYearMonthSalary);
    alertFirstEmpty({Field::PersonLastYearMonthSalary, Field::PersonPayRate, Field::EnterprisePayRate});
}

void ContributionModel::pressedPersonLastYearMonthSalary()
{
    setEditingField(Field::PersonLastYearMonthSalary);
    alertFirstEmpty({Field::PersonPayRate, Field::EnterprisePayRate});
}

void ContributionModel::pressedEnterprisePayRate()
{
    setEditingField(Field::EnterprisePayRate);
    alertFirstEmpty({Field::PersonPayRate, Field::PersonLastYearMonthSalary});
}

void ContributionModel::pressedPersonPayRate()
{
    setEditingField(Field::PersonPayRate);
    alertFirstEmpty({Field::PersonLastYearMonthSalary, Field::EnterprisePayRate});
}
