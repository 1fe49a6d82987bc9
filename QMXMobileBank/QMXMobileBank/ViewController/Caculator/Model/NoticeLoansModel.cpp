/*
 * Computes interest, tax and total for a notice deposit from two dates, an amount and a yearly
 * rate held as field texts. A refresh loads the rates and default dates; toggleControls switches
 * the notice period and recalculates, while keyboard input reaches buttonPressed only after the
 * rate passes its check. The press methods record which field or date is being edited, and that
 * state decides whether buttonPressed may show the date alert and where getSelectDate writes its
 * day.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/NoticeLoansModel.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorUtil.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorAlert.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorText.h"
#include "kit/core/Numbers.h"

using Field = DayDepositField;
using kit::core::Numbers;

namespace {

// Text that does not parse becomes an invalid QDateTime, so callers get a value in either case.
QDateTime dayOf(const QString& text)
{
    return CalculatorText::parseDay(text).value_or(QDateTime());
}

}  // namespace

NoticeLoansModel::NoticeLoansModel(const QVariantMap& depositDict) : depositDict_(depositDict)
{
    CaclWorkDidRefresh();
}

void NoticeLoansModel::getDate()
{
    // The order matters to the readers of the list: entry 0 is the seven-day rate and entry 1 the
    // one-day rate, the reverse of the segment numbers.
    rateMArray_ = CalculatorText::depositRates(depositDict_, {9, 10});
}

void NoticeLoansModel::CaclWorkDidRefresh()
{
    // The clock is read once, so today and tomorrow stay one day apart even if midnight passes
    // during the refresh. That gap meets the one-day notice set below.
    const QDateTime now = CalculatorText::now();
    const QString today = CalculatorText::dayText(now);
    const QString tomorrow = CalculatorUtil::dateFormateTransfer(CalculatorUtil::getSeveralDaysLater(1, now));
    getDate();
    setText(Field::YearRate, rateMArray_.size() > 1 ? rateMArray_.at(1) : QStringLiteral("0.88"));
    setText(Field::PrincipalAndInterest, QStringLiteral("0.00"));
    setText(Field::InterestTax, QStringLiteral("0.00"));
    setText(Field::DepositAmount, QStringLiteral("0"));
    setText(Field::DepositDate, today);
    setText(Field::PickUpDate, tomorrow);
    segment_ = 0;
    nSwitchesSegment_ = 1;
}

long long NoticeLoansModel::wholeDays() const
{
    return CalculatorUtil::totalDay(dayOf(text(Field::DepositDate)), dayOf(text(Field::PickUpDate)));
}

void NoticeLoansModel::keyBoardDidChanged()
{
    const QString rate = text(Field::YearRate);
    // A rejected rate stops here, leaving the previous results in place.
    if (!keepPercentBelowHundred(Field::YearRate, CalculatorText::numberF(rate),
                                 QStringLiteral("利率不得大于100%"), 6, 6, 4))
        return;
    buttonPressed();
}

// Recalculates from the field texts and the current notice period. Results are written first and
// the total is then overwritten with "0.00" when the amount or the dates do not qualify.
void NoticeLoansModel::buttonPressed()
{
    const QDateTime deposit = dayOf(text(Field::DepositDate));
    const QDateTime pickUp = dayOf(text(Field::PickUpDate));
    const double amount = CalculatorText::number(text(Field::DepositAmount));
    // An amount below the minimum enters the calculation as 0: 49999 counts as 0, while 50000
    // counts in full.
    const double a = amount >= kMinimumAmount ? amount : 0;
    const double r = CalculatorText::number(text(Field::YearRate));
    double tax = 0;
    double total = 0;
    CalculatorUtil::calculateResult(static_cast<int>(nSwitchesSegment_), deposit, pickUp, a, r, tax, total);
    const long long d = CalculatorUtil::totalDay(deposit, pickUp);
    const bool editingAmount = editingField() == Field::DepositAmount;
    // While the amount is being typed the date alert is held back, so it does not appear at each
    // key; leaveDepositAmount makes that check later. A segment switch sets the identifier to 1
    // and lets the alert through even then.
    if ((!editingAmount || nSwitchesSegmentIdentifier_ == 1) && d < nSwitchesSegment_) {
        const int days = static_cast<int>(nSwitchesSegment_);
        CalculatorAlert::show(Numbers::format("初始存入日期须在提取日期前%d天或%d以上", days, days));
    }
    setText(Field::PrincipalAndInterest, CalculatorUtil::addPoint(Numbers::format("%.2f", total)));
    setText(Field::InterestTax, Numbers::format("%.2f", tax));
    if (amount < kMinimumAmount || d < nSwitchesSegment_)
        setText(Field::PrincipalAndInterest, QStringLiteral("0.00"));
}

void NoticeLoansModel::toggleControls(int segment)
{
    requestCloseCalendar();
    // Any value other than 1 selects the one-day notice.
    segment_ = segment == 1 ? 1 : 0;
    getDate();
    // Segment 0 takes entry 1 and needs 1 day; segment 1 takes entry 0 and needs 7 days.
    const int entry = segment_ == 0 ? 1 : 0;
    nSwitchesSegment_ = segment_ == 0 ? 1 : 7;
    setText(Field::YearRate, entry < rateMArray_.size() ? rateMArray_.at(entry) : QStringLiteral("0.00"));
    // Must be set before buttonPressed, which reads it for the date alert. It stays 1 until one of
    // the press methods clears it.
    nSwitchesSegmentIdentifier_ = 1;
    buttonPressed();
}

void NoticeLoansModel::pressedDepositAmount()
{
    setEditingField(Field::DepositAmount);
    nSwitchesSegmentIdentifier_ = 0;
    const bool small = CalculatorText::number(text(Field::DepositAmount)) < kMinimumAmount;
    if (text(Field::YearRate).isEmpty() && small)
        CalculatorAlert::show(QStringLiteral("50000元起存，年利率不得为空"));
    else if (small)
        CalculatorAlert::show(QStringLiteral("50000元起存"));
}

void NoticeLoansModel::leaveDepositAmount()
{
    // With a seven-day notice, dates 6 days apart raise the alert and 7 days apart do not.
    if (wholeDays() < nSwitchesSegment_) {
        const int days = static_cast<int>(nSwitchesSegment_);
        CalculatorAlert::show(Numbers::format("初始存入日期需在提取日期前%d天或%d以上！", days, days));
    }
}

void NoticeLoansModel::pressedYearRate()
{
    setEditingField(Field::YearRate);
    nSwitchesSegmentIdentifier_ = 0;
    if (text(Field::DepositAmount).isEmpty())
        CalculatorAlert::show(QStringLiteral("警告"), QStringLiteral("存入金额不得为空"));
}

void NoticeLoansModel::pressedTax()
{
    nSwitchesSegmentIdentifier_ = 0;
}

void NoticeLoansModel::pressedTotalAmount()
{
    nSwitchesSegmentIdentifier_ = 0;
}

void NoticeLoansModel::buttonPressedDepositDate()
{
    nSwitchesSegmentIdentifier_ = 0;
    nWhoseIsTheDate_ = 0;
    // With no field under edit, buttonPressed no longer holds back its date alert.
    setEditingField(Field::None);
}

void NoticeLoansModel::buttonPressedPickUpDate()
{
    nSwitchesSegmentIdentifier_ = 0;
    nWhoseIsTheDate_ = 1;
    setEditingField(Field::None);
}

// Writes the picked day to the date chosen by the last date button. It does not recalculate; the
// results follow at the next buttonPressed.
void NoticeLoansModel::getSelectDate(const QDateTime& date)
{
    const QString day = CalculatorText::dayText(date);
    if (nWhoseIsTheDate_ == 1)
        setText(Field::PickUpDate, day);
    else if (nWhoseIsTheDate_ == 0)
        setText(Field::DepositDate, day);
}

void NoticeLoansModel::setNoticeDaysDate(int days)
{
    // An unreadable deposit date leaves the pick-up date as it was.
    const auto deposit = CalculatorText::parseDay(text(Field::DepositDate));
    if (!deposit)
        return;
    setText(Field::PickUpDate,
            CalculatorUtil::dateFormateTransfer(CalculatorUtil::getSeveralDaysLater(days, *deposit)));
}
