/*
 * Works out what equal monthly deposits pay after one, three or five years, with simple interest
 * on each instalment for the months it stays in. A refresh rebuilds the rates and sets the
 * defaults for the one-year term. Typing and the term buttons both end in keyBoardDidChanged,
 * which runs Calc only when the amount and rate are accepted. Calc takes the amount and rate from
 * the field texts and the term from identifier_, so a term button must store both first.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/DepositInInstallmentsWhileWithdrawInLumpSumModel.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorUtil.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorAlert.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorText.h"

using Field = InstallmentDepositField;

DepositInInstallmentsWhileWithdrawInLumpSumModel::DepositInInstallmentsWhileWithdrawInLumpSumModel(
    const QVariantMap& depositDict)
    : depositDict_(depositDict)
{
    CaclWorkDidRefresh();
}

void DepositInInstallmentsWhileWithdrawInLumpSumModel::getData()
{
    // Position 0 is five years and position 2 one year, the reverse of the term buttons. New rates
    // given to setDepositDict reach this list only when getData runs again.
    rateMarray_ = CalculatorText::depositRates(depositDict_, {7, 8, 9});
}

void DepositInInstallmentsWhileWithdrawInLumpSumModel::CaclWorkDidRefresh()
{
    const QString today = CalculatorText::dayText(CalculatorText::now());
    getData();
    setText(Field::YearRate, rateMarray_.size() > 2 ? rateMarray_.at(2) : QStringLiteral("2.86"));
    setText(Field::PrincipalAndInterest, QStringLiteral("0.00"));
    setText(Field::TotalPrincipal, QStringLiteral("0.00"));
    setText(Field::InterestTax, QStringLiteral("0.00"));
    setText(Field::DepositDate, today);
    setText(Field::DepositAmount, QStringLiteral("0"));
    setEditingField(Field::DepositAmount);
    // The one-year term must go with the rate taken from position 2 above.
    identifier_ = 0;
}

void DepositInInstallmentsWhileWithdrawInLumpSumModel::keyBoardDidChanged()
{
    if (!amountAndYearRateAccepted(Field::DepositAmount, Field::PrincipalAndInterest, Field::YearRate,
                                   kMinimumAmount))
        return;
    Calc();
}

void DepositInInstallmentsWhileWithdrawInLumpSumModel::Calc()
{
    const double a = CalculatorText::number(text(Field::DepositAmount));
    const double r = CalculatorText::number(text(Field::YearRate));
    double total = 0;
    double principal = 0;
    if (a >= kMinimumAmount && identifier_ >= 0 && identifier_ <= 2) {
        static constexpr int kYears[] = {1, 3, 5};
        static constexpr int kMonths[] = {12, 36, 60};
        const int y = kYears[identifier_];
        const int n = kMonths[identifier_];
        // The first deposit earns n months of interest and the last one month, n * (n + 1) / 2
        // deposit-months in all, or y * (n + 1) / 2 deposit-years. For 100 a month at 2.86 percent
        // over one year that is 0.0286 * 6.5 * 100 = 18.59, so the total is 1218.59 on a principal
        // of 1200.
        const double interest = identifier_ == 0 ? r / 100 * (n + 1) * 0.5 * a : r / 100 * y * (n + 1) * 0.5 * a;
        total = interest + a * n;
        principal = a * n;
    }
    setText(Field::PrincipalAndInterest, CalculatorUtil::addPoint(CalculatorUtil::result(total)));
    setText(Field::InterestTax, QStringLiteral("0.00"));
    setText(Field::TotalPrincipal, CalculatorUtil::addPoint(CalculatorUtil::result(principal)));
}

void DepositInInstallmentsWhileWithdrawInLumpSumModel::buttonPressedTerm(int identifier)
{
    if (identifier < 0 || identifier > 2)
        return;
    requestCloseCalendar();
    // Button 0, one year, reads entry 2, and button 2, five years, reads entry 0.
    const int entry = 2 - identifier;
    setText(Field::YearRate, entry < rateMarray_.size() ? rateMarray_.at(entry) : QStringLiteral("0.00"));
    // Must be stored before the call below, because Calc picks years and months by it.
    identifier_ = identifier;
    keyBoardDidChanged();
}

void DepositInInstallmentsWhileWithdrawInLumpSumModel::pressedDepositAmount()
{
    setEditingField(Field::DepositAmount);
    const bool rateEmpty = text(Field::YearRate).isEmpty();
    const bool small = CalculatorText::number(text(Field::DepositAmount)) < kMinimumAmount;
    if (rateEmpty && small)
        CalculatorAlert::show(QStringLiteral("5元起存,年利率不得为空"));
    else if (small)
        CalculatorAlert::show(QStringLiteral("5元起存"));
    else if (rateEmpty)
        CalculatorAlert::show(QStringLiteral("年利率不得为空"));
}

void DepositInInstallmentsWhileWithdrawInLumpSumModel::pressedYearRate()
{
    setEditingField(Field::YearRate);
    if (text(Field::DepositAmount).isEmpty())
        CalculatorAlert::show(QStringLiteral("存入金额不得为空"));
}

void DepositInInstallmentsWhileWithdrawInLumpSumModel::buttonPressedDepositDate()
{
    setEditingField(Field::None);
}

void DepositInInstallmentsWhileWithdrawInLumpSumModel::getSelectDate(const QDateTime& date)
{
    setText(Field::DepositDate, CalculatorText::dayText(date));
}
