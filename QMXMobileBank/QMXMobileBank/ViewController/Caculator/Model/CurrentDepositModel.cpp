/*
 * Computes the interest on a deposit between two dates, with the result and the tax as display
 * texts. The constructor seeds the fields, taking the year rate from the deposit-rate reply or a
 * fallback. A keystroke checks the dates and the rate, then runs buttonPressed, which calculates.
 * Choosing a date takes two steps: a date button records which date is meant, then getSelectDate
 * writes the day there.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CurrentDepositModel.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorUtil.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorAlert.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorText.h"
#include "kit/core/Numbers.h"

using Field = DayDepositField;
using kit::core::Numbers;

namespace {

QString withoutDashes(const QString& text)
{
    QString s = text;
    s.remove(QLatin1Char('-'));
    return s;
}

// Comparing text works because year, month and day are zero-padded and in that order: "20240201"
// sorts after "20240131". Equal days do not count as after.
bool depositAfterPickUp(const QString& deposit, const QString& pickUp)
{
    return QString::compare(withoutDashes(deposit), withoutDashes(pickUp)) > 0;
}

}  // namespace

CurrentDepositModel::CurrentDepositModel(const QVariantMap& depositDict) : depositDict_(depositDict)
{
    CaclWorkDidRefresh();
}

void CurrentDepositModel::getData()
{
    // Position 11 is the twelfth row of the reply. The list stays empty when that row is missing
    // or its rate is not text.
    rateMArray_ = CalculatorText::depositRates(depositDict_, {11});
}

void CurrentDepositModel::CaclWorkDidRefresh()
{
    // One reading of the clock serves both dates, so they stay a day apart even around midnight.
    const QDateTime now = CalculatorText::now();
    setText(Field::PrincipalAndInterest, QStringLiteral("0.00"));
    setText(Field::InterestTax, QStringLiteral("0.00"));
    setText(Field::DepositDate, CalculatorText::dayText(now));
    setText(Field::PickUpDate, CalculatorUtil::dateFormateTransfer(CalculatorUtil::getSeveralDaysLater(1, now)));
    setText(Field::DepositAmount, QStringLiteral("0"));
    // Must run before the year rate is set, which reads rateMArray_.
    getData();
    setText(Field::YearRate, rateMArray_.isEmpty() ? QStringLiteral("0.35") : rateMArray_.at(0));
    setEditingField(Field::DepositAmount);
}

bool CurrentDepositModel::isStartDateGreaterThanEndDate(const QString& depositDate, const QString& pickUpDate)
{
    if (!depositAfterPickUp(depositDate, pickUpDate))
        return false;
    CalculatorAlert::show(QStringLiteral("您所选择存储日期在提取日期之后"));
    return true;
}

void CurrentDepositModel::keyBoardDidChanged()
{
    // Here the check serves to show its alert; the run goes on, and buttonPressed then sets the
    // results to zero for dates in the wrong order.
    isStartDateGreaterThanEndDate(text(Field::DepositDate), text(Field::PickUpDate));
    const QString rate = text(Field::YearRate);
    if (!keepPercentBelowHundred(Field::YearRate, CalculatorText::number(rate),
                                 QStringLiteral("年利率不得大于100%"), 6, 6, 4))
        return;
    buttonPressed();
}

void CurrentDepositModel::buttonPressed()
{
    // A text that is not a day goes into the calculation as an invalid QDateTime.
    const auto deposit = CalculatorText::parseDay(text(Field::DepositDate));
    const auto pickUp = CalculatorText::parseDay(text(Field::PickUpDate));
    double tax = 0;
    double total = 0;
    CalculatorUtil::calculateResult(static_cast<int>(nSwitchesSegment_), deposit.value_or(QDateTime()),
                                    pickUp.value_or(QDateTime()), CalculatorText::number(text(Field::DepositAmount)),
                                    CalculatorText::number(text(Field::YearRate)), tax, total);
    setText(Field::PrincipalAndInterest, CalculatorUtil::addPoint(CalculatorUtil::result(total)));
    setText(Field::InterestTax, Numbers::format("%.2f", tax));
    // Has to follow the two writes above, as it replaces the calculated texts with zeros when the
    // deposit day is later.
    if (depositAfterPickUp(text(Field::DepositDate), text(Field::PickUpDate))) {
        setText(Field::PrincipalAndInterest, QStringLiteral("0.00"));
        setText(Field::InterestTax, QStringLiteral("0.00"));
    }
}

void CurrentDepositModel::toggleControls(int segment)
{
    // Segment 0 gives 1 and every other segment 7, which buttonPressed passes on to
    // calculateResult. Results already shown stay as they are until it runs.
    nSwitchesSegment_ = segment != 0 ? 7 : 1;
}

void CurrentDepositModel::pressedDepositAmount()
{
    setEditingField(Field::DepositAmount);
    if (text(Field::YearRate).isEmpty())
        CalculatorAlert::show(QStringLiteral("年利率不得为空"));
}

void CurrentDepositModel::pressedYearRate()
{
    setEditingField(Field::YearRate);
    if (text(Field::DepositAmount).isEmpty())
        CalculatorAlert::show(QStringLiteral("存入金额不得为空"));
}

void CurrentDepositModel::buttonPressedDepositDate()
{
    // Tells getSelectDate to write the deposit date. No keypad field is being edited while a date
    // is chosen.
    nWhoseIsTheDate_ = 0;
    setEditingField(Field::None);
}

void CurrentDepositModel::buttonPressedPickUpDate()
{
    nWhoseIsTheDate_ = 1;
    setEditingField(Field::None);
}

void CurrentDepositModel::getSelectDate(const QDateTime& date)
{
    // Changes the date text alone; the results follow when buttonPressed next runs.
    const QString day = CalculatorText::dayText(date);
    if (nWhoseIsTheDate_ == 1)
        setText(Field::PickUpDate, day);
    else if (nWhoseIsTheDate_ == 0)
        setText(Field::DepositDate, day);
}
