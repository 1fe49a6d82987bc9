// Worked by hand from the deposit formulas: instalments A x n + R/100 x Y x
// (n + 1) / 2 x A, lump sum A + A x R/100 x months / 12.
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/DepositAndWithdrawInLumpSumModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/DepositInInstallmentsWhileWithdrawInLumpSumModel.h"

#include "CalculatorTestSupport.h"

namespace {

using Installment = DepositInInstallmentsWhileWithdrawInLumpSumModel;
using IF = InstallmentDepositField;
using LumpSum = DepositAndWithdrawInLumpSumModel;
using LF = LumpSumDepositField;

// Two fixtures with nothing of their own keep the suites of the two deposit kinds apart in the
// test report.
class InstallmentDepositTest : public CalculatorTest {};
class LumpSumDepositTest : public CalculatorTest {};

// The model takes rows 7 to 9 of the reply and keeps them in that order, longest term first. Term
// buttons count the other way: button 0 reads the last entry (9.25), button 2 the first (7.25).
TEST_F(InstallmentDepositTest, DefaultsFromTheRateReply)
{
    Installment m(fullDepositReply());
    EXPECT_EQ(m.rateMarray(), (QStringList{"7.25", "8.25", "9.25"}));
    EXPECT_EQ(m.text(IF::YearRate), QStringLiteral("9.25"));  // row 9: one year
    EXPECT_EQ(m.text(IF::DepositAmount), QStringLiteral("0"));
    EXPECT_EQ(m.text(IF::DepositDate), QStringLiteral("2025-01-01"));
    EXPECT_EQ(m.text(IF::PrincipalAndInterest), QStringLiteral("0.00"));
    EXPECT_EQ(m.text(IF::TotalPrincipal), QStringLiteral("0.00"));
    EXPECT_EQ(m.text(IF::InterestTax), QStringLiteral("0.00"));
    EXPECT_EQ(m.identifier(), 0);

    m.buttonPressedTerm(1);
    EXPECT_EQ(m.text(IF::YearRate), QStringLiteral("8.25"));
    m.buttonPressedTerm(2);
    EXPECT_EQ(m.text(IF::YearRate), QStringLiteral("7.25"));
    EXPECT_EQ(m.identifier(), 2);
}

// There are two fallbacks. A new model without a usable one-year rate opens on 2.86, but pressing
// a term whose rate is missing shows 0.00.
TEST_F(InstallmentDepositTest, MissingRatesFallBack)
{
    Installment none;
    EXPECT_EQ(none.text(IF::YearRate), QStringLiteral("2.86"));
    none.buttonPressedTerm(0);
    EXPECT_EQ(none.text(IF::YearRate), QStringLiteral("0.00"));

    // Eight rows: only row 7 (five years) is there.
    Installment partial(depositReply({"0", "1", "2", "3", "4", "5", "6", "2.75"}));
    EXPECT_EQ(partial.text(IF::YearRate), QStringLiteral("2.86"));
    // Row 7 can be used although rows 8 and 9 are absent, so each rate is looked up separately and
    // a short reply is not thrown away as a whole.
    partial.buttonPressedTerm(2);
    EXPECT_EQ(partial.text(IF::YearRate), QStringLiteral("2.75"));

    // A rate that is not a text counts as missing.
    QVariantMap odd = fullDepositReply();
    // toMap() and toList() return copies; the changed rows have no effect on the reply until they
    // are put back below.
    QVariantList rows = odd["result"].toMap()["rate"].toList();
    rows[9] = QVariantMap{{"korrRate", 3.5}};
    odd["result"] = QVariantMap{{"rate", rows}};
    EXPECT_EQ(Installment(odd).text(IF::YearRate), QStringLiteral("2.86"));
}

// Terms 0, 1 and 2 are 12, 36 and 60 monthly payments, with 1, 3 and 5 as the years in the
// formula. The smallest amount that counts is 5: 4.99 gives zeros, while 5 gives 60 + 0.03 x 13 /
// 2 x 5 = 60.975, shown as 60.98.
TEST_F(InstallmentDepositTest, ResultsByTerm)
{
    const struct {
        const char* amount;
        const char* rate;
        int term;
        const char* total;
        const char* principal;
    } cases[] = {
        {"1,000", "3", 0, "12,195.00", "12,000.00"},  // 12000 + 0.03 x 13 / 2 x 1000
        {"100", "2", 2, "6,305.00", "6,000.00"},      // 6000 + 0.02 x 5 x 61 / 2 x 100
        {"1,000", "2.75", 1, "37,526.25", "36,000.00"},  // 36000 + 0.0275 x 3 x 37 / 2 x 1000
        {"4.99", "3", 0, "0.00", "0.00"},
        {"5", "3", 0, "60.98", "60.00"},  // 60 + 0.975
        {"", "3", 0, "0.00", "0.00"},
    };
    for (const auto& c : cases) {
        Installment m;
        // The term has to be pressed before the rate is typed, because pressing it overwrites the
        // rate field, here with 0.00.
        m.buttonPressedTerm(c.term);
        m.setText(IF::YearRate, c.rate);
        m.setText(IF::DepositAmount, c.amount);
        m.keyBoardDidChanged();
        EXPECT_EQ(m.text(IF::PrincipalAndInterest), QString::fromLatin1(c.total)) << c.amount;
        EXPECT_EQ(m.text(IF::TotalPrincipal), QString::fromLatin1(c.principal)) << c.amount;
        EXPECT_EQ(m.text(IF::InterestTax), QStringLiteral("0.00"));
    }
    // Amounts below the minimum give zeros without a word while typing; the alert belongs to the
    // field actions tested further down.
    EXPECT_TRUE(alerts().shown().empty());
}

// Rates keep four decimals here, cut and not rounded, and a fraction of zeros stays as typed. 100
// and above is refused and leaves the first two characters, so 250 becomes 25; 99.99 still passes.
TEST_F(InstallmentDepositTest, RateLimitAndDecimals)
{
    const struct {
        const char* typed;
        const char* kept;
        bool alert;
    } cases[] = {
        {"100", "10", true}, {"250", "25", true},        {"3.123456", "3.1234", false},
        {"10.123456", "10.1234", false}, {"10.00000", "10.00000", false}, {"99.99", "99.99", false},
    };
    for (const auto& c : cases) {
        Installment m;
        m.setText(IF::DepositAmount, "1,000");
        m.setText(IF::YearRate, "3");
        // This first calculation gives the 12,195.00 that a refused rate must leave standing.
        m.keyBoardDidChanged();
        alerts().clear();
        m.setText(IF::YearRate, c.typed);
        m.keyBoardDidChanged();
        EXPECT_EQ(m.text(IF::YearRate), QString::fromLatin1(c.kept)) << c.typed;
        if (c.alert) {
            EXPECT_EQ(messages(), QStringList{"年利率不得大于100%"});
            EXPECT_EQ(lastTitle(), QStringLiteral("提示"));
            EXPECT_EQ(m.text(IF::PrincipalAndInterest), QStringLiteral("12,195.00"));  // previous result kept
        } else {
            EXPECT_TRUE(messages().isEmpty()) << c.typed;
        }
    }
}

// Both faults at once are joined into one alert, separated by a comma, instead of two alerts in a
// row. An amount of exactly 5 passes.
TEST_F(InstallmentDepositTest, FieldActionAlerts)
{
    const struct {
        const char* amount;
        const char* rate;
        const char* message;  // nullptr: none
    } cases[] = {
        {"1", "", "5元起存,年利率不得为空"},
        {"4.99", "3", "5元起存"},
        {"10", "", "年利率不得为空"},
        {"5", "3", nullptr},
    };
    for (const auto& c : cases) {
        alerts().clear();
        Installment m;
        m.setText(IF::DepositAmount, c.amount);
        m.setText(IF::YearRate, c.rate);
        m.pressedDepositAmount();
        EXPECT_EQ(messages(), expectedMessages(c.message)) << c.amount;
    }
    alerts().clear();
    Installment m;
    m.setText(IF::DepositAmount, "");
    m.pressedYearRate();
    EXPECT_EQ(messages(), QStringList{"存入金额不得为空"});
    // The alert does not stop the move: the rate becomes the field being edited even though the
    // amount is empty.
    EXPECT_EQ(m.editingField(), IF::YearRate);
}

// The date is for display and does not enter the instalment formula. The odd second in the picked
// time shows that the time of day is dropped.
TEST_F(InstallmentDepositTest, PickedDepositDateChangesNoResult)
{
    Installment m;
    m.setText(IF::YearRate, "3");
    m.setText(IF::DepositAmount, "1,000");
    m.keyBoardDidChanged();
    m.getSelectDate(day(2015, 3, 31, 0, 0, 1));
    EXPECT_EQ(m.text(IF::DepositDate), QStringLiteral("2015-03-31"));
    EXPECT_EQ(m.text(IF::PrincipalAndInterest), QStringLiteral("12,195.00"));
}

// The reply's rows 1 to 6 are kept longest term first, while the sheet lists the shortest first,
// so button i reads entry 5 - i. The model opens as if button 0, three months, had been pressed.
TEST_F(LumpSumDepositTest, DefaultsAndTermSheet)
{
    LumpSum m(fullDepositReply());
    EXPECT_EQ(m.rateMArray(), (QStringList{"1.25", "2.25", "3.25", "4.25", "5.25", "6.25"}));
    EXPECT_EQ(m.text(LF::YearRate), QStringLiteral("6.25"));  // row 6: three months
    EXPECT_EQ(m.text(LF::DepositDeadLine), QStringLiteral("三个月"));
    EXPECT_EQ(m.depositTerm(), 3);
    EXPECT_EQ(m.text(LF::DepositAmount), QStringLiteral("0"));
    EXPECT_EQ(m.text(LF::DepositDate), QStringLiteral("2025-01-01"));
    EXPECT_EQ(LumpSum::termSheetTitle(), QStringLiteral("选择储蓄存期"));

    const int months[] = {3, 6, 12, 24, 36, 60};
    for (int i = 0; i < 6; ++i) {
        m.actionSheetClickedButtonAtIndex(i);
        EXPECT_EQ(m.depositTerm(), months[i]);
        EXPECT_EQ(m.text(LF::DepositDeadLine), LumpSum::termTitles().at(i));
        // arg() fills in %1 and leaves the .25 alone, so button 0 expects 6.25 and button 5
        // expects 1.25.
        EXPECT_EQ(m.text(LF::YearRate), QStringLiteral("%1.25").arg(6 - i));
    }
    m.actionSheetClickedButtonAtIndex(6);  // no such button
    EXPECT_EQ(m.depositTerm(), 60);

    // Without a reply this model shows 0.00 from the start; it has no default rate such as the
    // 2.86 of the instalment model.
    LumpSum none;
    EXPECT_EQ(none.text(LF::YearRate), QStringLiteral("0.00"));
    none.actionSheetClickedButtonAtIndex(2);
    EXPECT_EQ(none.text(LF::YearRate), QStringLiteral("0.00"));
}

// The term is the index of a sheet button, not a number of months. The smallest amount is 50: it
// earns 50 x 0.0275 x 3 / 12 = 0.34375, while 49.99 gives 0.00.
TEST_F(LumpSumDepositTest, ResultsByTerm)
{
    const struct {
        const char* amount;
        const char* rate;
        int term;
        const char* total;
    } cases[] = {
        {"10,000", "2.75", 0, "10,068.75"},  // + 10000 x 0.0275 x 3/12
        {"10,000", "4.75", 5, "12,375.00"},  // + 10000 x 0.0475 x 5
        {"10,000", "3.25", 2, "10,325.00"},
        {"10,000", "3", 1, "10,150.00"},
        {"49.99", "3", 0, "0.00"},
        {"50", "2.75", 0, "50.34"},  // 50.34375
    };
    for (const auto& c : cases) {
        LumpSum m;
        // The button comes first since it also writes the rate field and would wipe out the rate
        // of the case.
        m.actionSheetClickedButtonAtIndex(c.term);
        m.setText(LF::YearRate, c.rate);
        m.setText(LF::DepositAmount, c.amount);
        m.keyBoardDidChanged();
        EXPECT_EQ(m.text(LF::PrincipalAndInterest), QString::fromLatin1(c.total)) << c.amount << " " << c.term;
        EXPECT_EQ(m.text(LF::InterestTax), QStringLiteral("0.00"));
    }
}

// An empty rate is reported just together with an amount below 50; with 100 and no rate there is
// no alert. The calendar is closed when the check passes and left alone when an alert is shown.
TEST_F(LumpSumDepositTest, FieldActionAlertsAndCalendar)
{
    const struct {
        const char* amount;
        const char* rate;
        const char* message;
        bool closesCalendar;
    } cases[] = {
        {"10", "", "50元起存,年利率不得为空", false},
        {"49.99", "3", "50元起存", false},
        {"100", "", nullptr, true},
        {"50", "3", nullptr, true},
    };
    for (const auto& c : cases) {
        alerts().clear();
        LumpSum m;
        int closed = 0;
        // The model reports through this callback, and the counter tells one closing from none or
        // several.
        m.closeCalendar = [&] { ++closed; };
        m.setText(LF::DepositAmount, c.amount);
        m.setText(LF::YearRate, c.rate);
        m.pressedDepositAmount();
        EXPECT_EQ(messages(), expectedMessages(c.message)) << c.amount;
        EXPECT_EQ(closed, c.closesCalendar ? 1 : 0);
    }
    alerts().clear();
    LumpSum m;
    m.setText(LF::DepositAmount, "");
    m.pressedYearRate();
    EXPECT_EQ(messages(), QStringList{"存入金额不得为空"});
    // The button is pressed before the date is picked, in the order a user would do it; the picked
    // day then lands in the deposit date field.
    m.buttonPressedDepositDate();
    EXPECT_EQ(m.nWhoseIsTheDate(), 0);
    m.getSelectDate(day(2016, 2, 29));
    EXPECT_EQ(m.text(LF::DepositDate), QStringLiteral("2016-02-29"));
}

// At 3 % for the three months set at the start, 10,000 earns 75. After the refusal the field reads
// 10, but the result still belongs to the old 3 % because that key press calculated nothing.
TEST_F(LumpSumDepositTest, RateOfHundredIsRefused)
{
    LumpSum m;
    m.setText(LF::DepositAmount, "10,000");
    m.setText(LF::YearRate, "3");
    m.keyBoardDidChanged();
    m.setText(LF::YearRate, "100");
    m.keyBoardDidChanged();
    EXPECT_EQ(messages(), QStringList{"年利率不得大于100%"});
    EXPECT_EQ(m.text(LF::YearRate), QStringLiteral("10"));
    EXPECT_EQ(m.text(LF::PrincipalAndInterest), QStringLiteral("10,075.00"));
}

}  // namespace
