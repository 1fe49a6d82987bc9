// Worked by hand from the day formula: amount + days x (rate / 36000 x amount).
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CurrentDepositModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/NoticeLoansModel.h"

#include "CalculatorTestSupport.h"

namespace {

using F = DayDepositField;

class NoticeLoansTest : public CalculatorTest {
protected:
    // A notice deposit with the given inputs, recomputed as after a key.
    void fill(NoticeLoansModel& m, const char* amount, const char* rate, const char* from, const char* to)
    {
        // Sets the texts and nothing more; the results change when the test calls
        // keyBoardDidChanged afterwards.
        m.setText(F::DepositAmount, amount);
        m.setText(F::YearRate, rate);
        m.setText(F::DepositDate, from);
        m.setText(F::PickUpDate, to);
    }
};

class CurrentDepositTest : public CalculatorTest {};

// The rate array runs opposite to the segments: segment 0 is the one-day notice and uses the
// second entry, 10.25, while segment 1 is the seven-day notice and uses the first, 9.25. Without a
// reply the one-day rate falls back to 0.88.
TEST_F(NoticeLoansTest, Defaults)
{
    NoticeLoansModel m(fullDepositReply());
    EXPECT_EQ(m.rateMArray(), (QStringList{"9.25", "10.25"}));
    EXPECT_EQ(m.text(F::YearRate), QStringLiteral("10.25"));  // row 10: one day
    EXPECT_EQ(m.text(F::DepositDate), QStringLiteral("2025-01-01"));
    EXPECT_EQ(m.text(F::PickUpDate), QStringLiteral("2025-01-02"));
    EXPECT_EQ(m.text(F::DepositAmount), QStringLiteral("0"));
    EXPECT_EQ(m.text(F::PrincipalAndInterest), QStringLiteral("0.00"));
    EXPECT_EQ(m.text(F::InterestTax), QStringLiteral("0.00"));
    EXPECT_EQ(m.selectedSegment(), 0);
    EXPECT_EQ(m.nSwitchesSegment(), 1);
    m.toggleControls(1);
    EXPECT_EQ(m.text(F::YearRate), QStringLiteral("9.25"));
    EXPECT_EQ(m.nSwitchesSegment(), 7);

    NoticeLoansModel none;
    EXPECT_EQ(none.text(F::YearRate), QStringLiteral("0.88"));
}

TEST_F(NoticeLoansTest, ResultsAroundTheLimits)
{
    // Both limits are inclusive: 50,000 for exactly seven days earns interest, while 49,999.99 or
    // six days gives a total of 0.00 and not the bare amount. The second row is 30 x 1.35 / 36000
    // x 100,000 = 112.50.
    const struct {
        int segment;
        const char* amount;
        const char* rate;
        const char* to;
        const char* total;
    } cases[] = {
        {1, "50,000", "1.1", "2025-01-08", "50,010.69"},   // 7 x 1.1 / 36000 x 50000 = 10.694
        {0, "100,000", "1.35", "2025-01-31", "100,112.50"},  // 30 days
        {0, "50,000", "0.88", "2025-01-02", "50,001.22"},  // 1 day: 1.2222
        {0, "49,999.99", "1.35", "2025-01-31", "0.00"},
        {1, "50,000", "1.1", "2025-01-07", "0.00"},  // 6 days of a seven-day notice
    };
    for (const auto& c : cases) {
        alerts().clear();
        NoticeLoansModel m;
        // Switching the segment writes the rate field, so it must come before fill or the rate of
        // the row would be lost.
        m.toggleControls(c.segment);
        fill(m, c.amount, c.rate, "2025-01-01", c.to);
        m.pressedDepositAmount();  // typing into the amount: no minimum-days alert
        // Drops whatever the switch and the field action raised, so that the check below sees the
        // recomputation alone.
        alerts().clear();
        m.keyBoardDidChanged();
        EXPECT_EQ(m.text(F::PrincipalAndInterest), QString::fromLatin1(c.total)) << c.amount << " " << c.to;
        EXPECT_EQ(m.text(F::InterestTax), QStringLiteral("0.00"));
        EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
    }
}

TEST_F(NoticeLoansTest, SevenDaySegmentWithDefaultDatesAlerts)
{
    NoticeLoansModel m;
    m.setText(F::DepositAmount, "60,000");
    // The default dates are one day apart, too short for seven days, and the switch recomputes at
    // once. With no reply there is no seven-day rate, so the field shows 0.00.
    m.toggleControls(1);
    EXPECT_EQ(messages(), QStringList{"初始存入日期须在提取日期前7天或7以上"});
    EXPECT_EQ(lastTitle(), QStringLiteral("提示"));
    EXPECT_EQ(m.text(F::PrincipalAndInterest), QStringLiteral("0.00"));
    EXPECT_EQ(m.text(F::YearRate), QStringLiteral("0.00"));
}

// The model remembers which field was entered last. The same short period stays silent while the
// amount is being typed and raises the alert once the rate is edited.
TEST_F(NoticeLoansTest, MinimumDaysAlertFollowsTheFieldBeingEdited)
{
    NoticeLoansModel m;
    m.toggleControls(1);
    m.setText(F::YearRate, "1.1");
    m.setText(F::DepositAmount, "60,000");
    alerts().clear();
    m.pressedDepositAmount();
    m.keyBoardDidChanged();
    EXPECT_TRUE(messages().isEmpty());
    m.pressedYearRate();
    m.keyBoardDidChanged();
    EXPECT_EQ(messages(), QStringList{"初始存入日期须在提取日期前7天或7以上"});
    // Leaving the amount field makes up for the silence with an alert of its own, whose wording
    // differs slightly from the one above.
    m.leaveDepositAmount();
    EXPECT_EQ(messages().last(), QStringLiteral("初始存入日期需在提取日期前7天或7以上！"));
}

TEST_F(NoticeLoansTest, ReversedDatesAlertTwiceAndShowZero)
{
    NoticeLoansModel m;
    fill(m, "60,000", "1.1", "2025-01-05", "2025-01-01");
    m.keyBoardDidChanged();
    // The order matters: the reversed dates are reported first, then the minimum period, which a
    // negative number of days also misses.
    EXPECT_EQ(messages(), (QStringList{"您所选择存储日期在提取日期之后", "初始存入日期须在提取日期前1天或1以上"}));
    EXPECT_EQ(m.text(F::PrincipalAndInterest), QStringLiteral("0.00"));
}

TEST_F(NoticeLoansTest, RateLimit)
{
    NoticeLoansModel m;
    fill(m, "60,000", "100", "2025-01-01", "2025-01-02");
    m.keyBoardDidChanged();
    EXPECT_EQ(messages(), QStringList{"利率不得大于100%"});
    // The cut rate of 10 would be valid, but the total stays zero for this pass.
    EXPECT_EQ(m.text(F::YearRate), QStringLiteral("10"));
    EXPECT_EQ(m.text(F::PrincipalAndInterest), QStringLiteral("0.00"));
    m.setText(F::YearRate, "1.123456");
    m.keyBoardDidChanged();
    EXPECT_EQ(m.text(F::YearRate), QStringLiteral("1.1234"));
}

// Below 50,000 the amount action names the minimum, joined with the missing rate if that is empty
// too; at 50,000 with a rate it says nothing. That is why three messages come from four presses.
TEST_F(NoticeLoansTest, FieldActionsAndDates)
{
    NoticeLoansModel m;
    m.setText(F::DepositAmount, "100");
    m.setText(F::YearRate, "");
    m.pressedDepositAmount();
    m.setText(F::YearRate, "1");
    m.pressedDepositAmount();
    m.setText(F::DepositAmount, "50,000");
    m.pressedDepositAmount();
    m.setText(F::DepositAmount, "");
    m.pressedYearRate();
    EXPECT_EQ(messages(), (QStringList{"50000元起存，年利率不得为空", "50000元起存", "存入金额不得为空"}));
    EXPECT_EQ(lastTitle(), QStringLiteral("警告"));

    // getSelectDate has no argument for the field: the date goes to the one whose button was
    // pressed last.
    m.buttonPressedPickUpDate();
    m.getSelectDate(day(2025, 2, 1));
    EXPECT_EQ(m.text(F::PickUpDate), QStringLiteral("2025-02-01"));
    m.buttonPressedDepositDate();
    m.getSelectDate(day(2025, 1, 3));
    EXPECT_EQ(m.text(F::DepositDate), QStringLiteral("2025-01-03"));
    // The days count from the deposit date, 3 January plus 7, and replace the pick-up date chosen
    // before.
    m.setNoticeDaysDate(7);
    EXPECT_EQ(m.text(F::PickUpDate), QStringLiteral("2025-01-10"));
}

TEST_F(CurrentDepositTest, DefaultsAndResults)
{
    CurrentDepositModel withReply(fullDepositReply());
    EXPECT_EQ(withReply.text(F::YearRate), QStringLiteral("11.25"));
    CurrentDepositModel m;
    EXPECT_EQ(m.text(F::YearRate), QStringLiteral("0.35"));
    EXPECT_EQ(m.text(F::DepositDate), QStringLiteral("2025-01-01"));
    EXPECT_EQ(m.text(F::PickUpDate), QStringLiteral("2025-01-02"));

    // No minimum amount or period applies here, so equal dates return the principal unchanged. The
    // rows share one model and its default deposit date of 1 January, so each must set the other
    // three inputs.
    const struct {
        const char* amount;
        const char* rate;
        const char* to;
        const char* total;
    } cases[] = {
        {"10,000", "0.35", "2025-01-31", "10,002.92"},  // 10002.9166
        {"1", "3.6", "2025-12-27", "1.04"},             // 360 days: 1.036
        {"10,000", "0.35", "2025-01-01", "10,000.00"},
    };
    for (const auto& c : cases) {
        m.setText(F::DepositAmount, c.amount);
        m.setText(F::YearRate, c.rate);
        m.setText(F::PickUpDate, c.to);
        m.keyBoardDidChanged();
        EXPECT_EQ(m.text(F::PrincipalAndInterest), QString::fromLatin1(c.total)) << c.amount;
        EXPECT_EQ(m.text(F::InterestTax), QStringLiteral("0.00"));
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(CurrentDepositTest, ReversedDatesAlertTwice)
{
    CurrentDepositModel m;
    m.setText(F::DepositAmount, "10,000");
    m.setText(F::DepositDate, "2025-01-31");
    m.setText(F::PickUpDate, "2025-01-01");
    m.keyBoardDidChanged();
    // Both alerts carry the same text in this model, so the repeat is intended and must not be
    // filtered out.
    EXPECT_EQ(messages(), (QStringList{"您所选择存储日期在提取日期之后", "您所选择存储日期在提取日期之后"}));
    EXPECT_EQ(m.text(F::PrincipalAndInterest), QStringLiteral("0.00"));
    EXPECT_EQ(m.text(F::InterestTax), QStringLiteral("0.00"));
}

TEST_F(CurrentDepositTest, RateLimitFieldActionsAndSegment)
{
    CurrentDepositModel m;
    m.setText(F::DepositAmount, "10,000");
    m.setText(F::PickUpDate, "2025-01-31");
    m.keyBoardDidChanged();
    m.setText(F::YearRate, "120");
    m.keyBoardDidChanged();
    EXPECT_EQ(m.text(F::YearRate), QStringLiteral("12"));
    // The total from before the bad rate is kept, unlike in NoticeLoansModel. At 12 percent thirty
    // days would give 10,100.00.
    EXPECT_EQ(m.text(F::PrincipalAndInterest), QStringLiteral("10,002.92"));
    // The switch changes the number of days but neither recomputes nor raises an alert, so the
    // total still belongs to the rate of 0.35.
    m.toggleControls(1);
    EXPECT_EQ(m.nSwitchesSegment(), 7);
    EXPECT_EQ(m.text(F::PrincipalAndInterest), QStringLiteral("10,002.92"));
    m.setText(F::YearRate, "");
    m.pressedDepositAmount();
    m.setText(F::DepositAmount, "");
    m.pressedYearRate();
    EXPECT_EQ(messages(), (QStringList{"年利率不得大于100%", "年利率不得为空", "存入金额不得为空"}));
    EXPECT_EQ(lastTitle(), QStringLiteral("提示"));
}

}  // namespace
