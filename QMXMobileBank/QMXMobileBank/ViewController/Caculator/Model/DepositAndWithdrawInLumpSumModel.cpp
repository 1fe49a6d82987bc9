/*
 * Works out what a single deposit pays at the end of a chosen term, with simple interest. The
 * constructor and each refresh put back the default fields and the three-month term, building the
 * rate list only if it is not there yet. Typing passes the amount and rate check before Calc,
 * while a choice on the term sheet sets rate, months and name and goes to Calc directly. Calc
 * reads amount and rate back from the field texts, so these must be set before it runs.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/DepositAndWithdrawInLumpSumModel.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorUtil.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorAlert.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorText.h"

using Field = LumpSumDepositField;

namespace {
// Months for each entry of termTitles, in the same order. A term added to one must be added to the
// other and to the index limits below.
constexpr int kTermMonths[] = {3, 6, 12, 24, 36, 60};
}

DepositAndWithdrawInLumpSumModel::DepositAndWithdrawInLumpSumModel(const QVariantMap& depositDict)
    : depositDict_(depositDict)
{
    CaclWorkDidRefresh();
}

QString DepositAndWithdrawInLumpSumModel::termSheetTitle()
{
    return QStringLiteral("选择储蓄存期");
}

QStringList DepositAndWithdrawInLumpSumModel::termTitles()
{
    return {QStringLiteral("三个月"), QStringLiteral("半年"), QStringLiteral("一年"),
            QStringLiteral("二年"),   QStringLiteral("三年"), QStringLiteral("五年")};
}

void DepositAndWithdrawInLumpSumModel::getData()
{
    // The list runs from the longest term to the shortest: position 0 is five years, position 5
    // three months.
    rateMArray_ = CalculatorText::depositRates(depositDict_, {1, 2, 3, 4, 5, 6});
    haveRates_ = true;
}

void DepositAndWithdrawInLumpSumModel::CaclWorkDidRefresh()
{
    depositTerm_ = 3;
    const QString today = CalculatorText::dayText(CalculatorText::now());
    // The list, once built, lasts as long as the calculator.
    if (!haveRates_)
        getData();
    // Position 5 is the three-month rate, in step with the term and the name set here.
    setText(Field::YearRate, rateMArray_.size() > 5 ? rateMArray_.at(5) : QStringLiteral("0.00"));
    setText(Field::PrincipalAndInterest, QStringLiteral("0.00"));
    setText(Field::DepositDeadLine, termTitles().at(0));
    setText(Field::InterestTax, QStringLiteral("0.00"));
    setText(Field::DepositDate, today);
    setText(Field::DepositAmount, QStringLiteral("0"));
    setEditingField(Field::DepositAmount);
}

void DepositAndWithdrawInLumpSumModel::keyBoardDidChanged()
{
    if (!amountAndYearRateAccepted(Field::DepositAmount, Field::PrincipalAndInterest, Field::YearRate,
                                   kMinimumAmount))
        return;
    Calc();
}

void DepositAndWithdrawInLumpSumModel::Calc()
{
    const double a = CalculatorText::number(text(Field::DepositAmount));
    const double r = CalculatorText::number(text(Field::YearRate));
    double total = 0;
    if (a >= kMinimumAmount) {
        // The six terms give 0.25, 0.5, 1, 2, 3 or 5 years, all exact in a float. 10000 at 2.6
        // percent for three months becomes 10000 + 10000 * 0.026 * 0.25 = 10065.
        const float years = static_cast<float>(depositTerm_) / 12.0f;
        total = a + a * (r / 100) * years;
    }
    setText(Field::PrincipalAndInterest, CalculatorUtil::addPoint(CalculatorUtil::result(total)));
    setText(Field::InterestTax, QStringLiteral("0.00"));
}

void DepositAndWithdrawInLumpSumModel::actionSheetClickedButtonAtIndex(int index)
{
    if (index < 0 || index > 5)
        return;
    // setDepositDict drops the list, so a term chosen before the next refresh must build it here.
    if (!haveRates_)
        getData();
    // The rates run opposite to the sheet: index 2, one year, reads entry 3.
    const int entry = 5 - index;
    setText(Field::YearRate, entry < rateMArray_.size() ? rateMArray_.at(entry) : QStringLiteral("0.00"));
    depositTerm_ = kTermMonths[index];
    setText(Field::DepositDeadLine, termTitles().at(index));
    Calc();
}

void DepositAndWithdrawInLumpSumModel::pressedDepositAmount()
{
    setEditingField(Field::DepositAmount);
    const bool rateEmpty = text(Field::YearRate).isEmpty();
    const bool small = CalculatorText::number(text(Field::DepositAmount)) < kMinimumAmount;
    if (rateEmpty && small)
        CalculatorAlert::show(QStringLiteral("50元起存,年利率不得为空"));
    else if (small)
        CalculatorAlert::show(QStringLiteral("50元起存"));
    else
        requestCloseCalendar();
}

void DepositAndWithdrawInLumpSumModel::pressedYearRate()
{
    setEditingField(Field::YearRate);
    if (text(Field::DepositAmount).isEmpty())
        CalculatorAlert::show(QStringLiteral("存入金额不得为空"));
    else
        requestCloseCalendar();
}

void DepositAndWithdrawInLumpSumModel::buttonPressedDepositDate()
{
    nWhoseIsTheDate_ = 0;
    setEditingField(Field::None);
}

void DepositAndWithdrawInLumpSumModel::getSelectDate(const QDateTime& date)
{
    // Calc does not use the date, so no new calculation is needed.
    setText(Field::DepositDate, CalculatorText::dayText(date));
}
