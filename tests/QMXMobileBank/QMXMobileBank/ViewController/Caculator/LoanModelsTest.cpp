// Worked by hand from the schedule recurrences (equal instalments
// e = rA(1+r)^n / ((1+r)^n - 1), equal principal A/n + r x owed), checked
// with python3; prepayment results rounded half up to the cent.
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/DisposableAdvancePaymentModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/PersonalLoansModel.h"

#include "CalculatorTestSupport.h"

namespace {

using PF = PersonalLoanField;
using AF = AdvancePaymentField;
using Advance = DisposableAdvancePaymentModel;

class PersonalLoansTest : public CalculatorTest {};

// Building the model must not raise an alert, even though the amount and the term start at zero.
TEST_F(PersonalLoansTest, Defaults)
{
    PersonalLoansModel m;
    EXPECT_EQ(m.text(PF::LoanAmount), QStringLiteral("0"));
    EXPECT_EQ(m.text(PF::LoanTimeLimit), QStringLiteral("0"));
    EXPECT_EQ(m.text(PF::TotalPayInterest), QStringLiteral("0.00"));
    EXPECT_EQ(m.text(PF::TotalReimbursementAmount), QStringLiteral("0.00"));
    EXPECT_EQ(m.nReimbursementMeans(), 0);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PersonalLoansTest, TotalsForBothMeans)
{
    // Means 0 is equal instalments and 1 is equal principal. For the second row the monthly rate
    // is 0.005 over 60 months, so the interest is 100,000 x 0.005 x 61 / 2 = 15,250. A zero rate
    // would turn the instalment formula into 0 / 0, yet the principal must come back as the total.
    // With no term or no amount both results are zero, so the total does not fall back to the
    // principal.
    const struct {
        const char* amount;
        const char* rate;
        const char* years;
        int means;
        const char* interest;
        const char* total;
    } cases[] = {
        {"100,000", "6", "5", 0, "15,996.81", "115,996.81"},
        {"100,000", "6", "5", 1, "15,250.00", "115,250.00"},
        {"100,000", "6", "5.9", 0, "15,996.81", "115,996.81"},  // whole years only
        {"500,000", "4.9", "30", 0, "455,308.10", "955,308.10"},
        {"500,000", "4.9", "30", 1, "368,520.83", "868,520.83"},
        {"120,000", "0", "10", 0, "0.00", "120,000.00"},
        {"120,000", "0", "10", 1, "0.00", "120,000.00"},
        {"120,000", "6", "0", 0, "0.00", "0.00"},
        {"", "6", "10", 1, "0.00", "0.00"},
        {"1,000", "3", "100", 0, "2,157.81", "3,157.81"},
    };
    for (const auto& c : cases) {
        PersonalLoansModel m;
        m.setText(PF::LoanAmount, c.amount);
        m.setText(PF::LoanInterestRate, c.rate);
        m.setText(PF::LoanTimeLimit, c.years);
        // The two buttons choose the means and also compute, which is why no keyBoardDidChanged
        // call follows.
        if (c.means == 1)
            m.buttonPressedEqualPrincipal();
        else
            m.buttonPressedPrincipalAndInterest();
        EXPECT_EQ(m.text(PF::TotalPayInterest), QString::fromLatin1(c.interest)) << c.amount << " " << c.years;
        EXPECT_EQ(m.text(PF::TotalReimbursementAmount), QString::fromLatin1(c.total)) << c.amount << " " << c.years;
    }
    // The alerts are not cleared between rows, so this one check covers the whole table, the empty
    // amount and the zero term included.
    EXPECT_TRUE(messages().isEmpty());
}

// The means is state of the model: a button sets it and recomputes, and later keys go on using it.
TEST_F(PersonalLoansTest, SwitchingMeansRecomputesAtOnce)
{
    PersonalLoansModel m;
    m.setText(PF::LoanAmount, "100,000");
    m.setText(PF::LoanInterestRate, "6");
    m.setText(PF::LoanTimeLimit, "5");
    m.keyBoardDidChanged();
    EXPECT_EQ(m.text(PF::TotalPayInterest), QStringLiteral("15,996.81"));
    m.buttonPressedEqualPrincipal();
    EXPECT_EQ(m.text(PF::TotalPayInterest), QStringLiteral("15,250.00"));
    // A key after the switch must stay with equal principal and not return to the 15,996.81 of the
    // default means.
    m.keyBoardDidChanged();
    EXPECT_EQ(m.text(PF::TotalPayInterest), QStringLiteral("15,250.00"));
    // The schedule holds one row per month, 5 x 12 = 60, and is not appended to by the repeated
    // computations.
    EXPECT_EQ(m.form().size(), 60u);
}

TEST_F(PersonalLoansTest, LimitsTrimTheInputs)
{
    // A value over the limit loses its fraction and its last integer digit: 1001 becomes 100, 150
    // becomes 15 and 100.5 becomes 10. A term of exactly 100 years is allowed, but a rate of
    // exactly 100 is not. Surplus decimals are cut without an alert, after two places for the
    // years and four for the rate, while 10.000 is expected to stay as typed.
    const struct {
        PF field;
        const char* typed;
        const char* kept;
        const char* message;
    } cases[] = {
        {PF::LoanTimeLimit, "100", "100", nullptr},
        {PF::LoanTimeLimit, "1001", "100", "年限不得大于100年"},
        {PF::LoanTimeLimit, "150", "15", "年限不得大于100年"},
        {PF::LoanTimeLimit, "100.5", "10", "年限不得大于100年"},
        {PF::LoanTimeLimit, "2.555", "2.55", nullptr},
        {PF::LoanTimeLimit, "12.555", "12.55", nullptr},
        {PF::LoanTimeLimit, "10.000", "10.000", nullptr},
        {PF::LoanInterestRate, "99.99999", "99.9999", nullptr},
        {PF::LoanInterestRate, "100", "10", "利率不得大于100%"},
        {PF::LoanInterestRate, "3.123456", "3.1234", nullptr},
    };
    for (const auto& c : cases) {
        // The alert record outlives the model of one row, so it is emptied before the next.
        alerts().clear();
        PersonalLoansModel m;
        m.setText(PF::LoanAmount, "100,000");
        m.setText(PF::LoanInterestRate, "6");
        m.setText(PF::LoanTimeLimit, "5");
        // This first computation puts real totals in place; without it the 0.00 expected after an
        // alert would prove nothing.
        m.keyBoardDidChanged();
        m.setText(c.field, c.typed);
        m.keyBoardDidChanged();
        EXPECT_EQ(m.text(c.field), QString::fromLatin1(c.kept)) << c.typed;
        if (c.message) {
            EXPECT_EQ(messages(), expectedMessages(c.message)) << c.typed;
            EXPECT_EQ(m.text(PF::TotalPayInterest), QStringLiteral("0.00"));
            EXPECT_EQ(m.text(PF::TotalReimbursementAmount), QStringLiteral("0.00"));
        } else {
            EXPECT_TRUE(messages().isEmpty()) << c.typed;
        }
    }
}

TEST_F(PersonalLoansTest, FieldActionAlerts)
{
    // Entering a field checks the other two, and its own text may be empty. The first row for each
    // action leaves both others empty and so fixes the order: the years come before the rate or
    // the amount, and the rate comes before the amount.
    const struct {
        int action;  // 0 amount, 1 rate, 2 years
        const char* amount;
        const char* rate;
        const char* years;
        const char* message;
    } cases[] = {
        {0, "1", "", "", "贷款年限不得为空"}, {0, "1", "", "5", "贷款利率不得为空"}, {0, "", "6", "5", nullptr},
        {1, "", "6", "", "贷款年限不得为空"}, {1, "", "6", "5", "贷款金额不得为空"}, {1, "1", "", "5", nullptr},
        {2, "", "", "5", "贷款利率不得为空"}, {2, "", "6", "", "贷款金额不得为空"}, {2, "1", "6", "", nullptr},
    };
    for (const auto& c : cases) {
        alerts().clear();
        PersonalLoansModel m;
        m.setText(PF::LoanAmount, "100,000");
        m.setText(PF::LoanInterestRate, "6");
        m.setText(PF::LoanTimeLimit, "5");
        m.keyBoardDidChanged();
        // Setting a text does not recompute, so the totals from the call above stay until an
        // action clears them.
        m.setText(PF::LoanAmount, c.amount);
        m.setText(PF::LoanInterestRate, c.rate);
        m.setText(PF::LoanTimeLimit, c.years);
        if (c.action == 0)
            m.pressedLoanAmountTextField();
        else if (c.action == 1)
            m.pressedLoanRateTextField();
        else
            m.pressedLoanTimeTextField();
        EXPECT_EQ(messages(), expectedMessages(c.message)) << c.action;
        // An alert resets the totals to zero. Without one the earlier 15,996.81 remains, even
        // though a field has been emptied in the meantime.
        const QString expected = c.message ? QStringLiteral("0.00") : QStringLiteral("15,996.81");
        EXPECT_EQ(m.text(PF::TotalPayInterest), expected);
    }
}

class AdvancePaymentTest : public CalculatorTest {
protected:
    // Picks a first-instalment and a prepayment month on the date sheets.
    static void pickDates(Advance& m, int fy, int fm, int ey, int em)
    {
        // A sheet reports the index of the button, so the first entry of its list is subtracted:
        // 2010 is button 13 on the first-year sheet, and 2011 is button 8 on the estimated-year
        // sheet. These offsets must change together with the lists checked in DateSheets.
        m.actionSheetClickedButtonAtIndex(Advance::kFirstYearSheet, fy - 1997);
        m.actionSheetClickedButtonAtIndex(Advance::kFirstMonthSheet, fm - 1);
        m.actionSheetClickedButtonAtIndex(Advance::kEstimatedYearSheet, ey - 2003);
        m.actionSheetClickedButtonAtIndex(Advance::kEstimatedMonthSheet, em - 1);
    }
    static QStringList results(const Advance& m)
    {
        // The expected lists below rely on this order: total paid so far, interest in it, interest
        // saved, and the amount due in the prepayment month.
        return {m.text(AF::PayedTotalAmount), m.text(AF::PayedInterestAmount), m.text(AF::SavedPayInterestAmount),
                m.text(AF::ThisMonthPayAmount)};
    }
};

TEST_F(AdvancePaymentTest, Defaults)
{
    // The dates come from the test clock: the first instalment falls in the current month and the
    // prepayment in the month after. The term label is 20 x 12 + 0 = 240.
    Advance m;
    EXPECT_EQ(m.text(AF::PreLoanAmount), QStringLiteral("0"));
    EXPECT_EQ(m.text(AF::LoanInterestRate), QStringLiteral("7.05"));
    EXPECT_EQ(m.text(AF::PreLoanYearLimit), QStringLiteral("20"));
    EXPECT_EQ(m.text(AF::PreLoanMonthLimit), QStringLiteral("0"));
    EXPECT_EQ(m.text(AF::TotalTerm), QStringLiteral("共240期"));
    EXPECT_EQ(results(m), (QStringList{"0.00", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(m.text(AF::FirstReimbursementYear), QStringLiteral("2025"));
    EXPECT_EQ(m.text(AF::FirstReimbursementMonth), QStringLiteral("1"));
    EXPECT_EQ(m.text(AF::EstimatedPreReimbursementYear), QStringLiteral("2025"));
    EXPECT_EQ(m.text(AF::EstimatedPreReimbursementMonth), QStringLiteral("2"));
    EXPECT_EQ(m.loanType(), Advance::LoanType::Business);
    EXPECT_EQ(m.adcanceRow(), 0);
    // With an amount of 0 a recomputation gives zeros and stays silent.
    m.keyBoardDidChanged();
    EXPECT_EQ(results(m), (QStringList{"0.00", "0.00", "0.00", "0.00"}));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(AdvancePaymentTest, DecemberDefaultsToJanuaryOfTheNextYear)
{
    // The clock has to be moved before the model is built, since the default dates are taken from
    // it. Month 12 plus one must wrap to month 1 and carry into the year.
    time.clock().setNow(1733011200.0);  // 2024-12-01 00:00 UTC
    Advance m;
    EXPECT_EQ(m.text(AF::FirstReimbursementMonth), QStringLiteral("12"));
    EXPECT_EQ(m.text(AF::EstimatedPreReimbursementYear), QStringLiteral("2025"));
    EXPECT_EQ(m.text(AF::EstimatedPreReimbursementMonth), QStringLiteral("1"));
}

TEST_F(AdvancePaymentTest, PrepaymentResults)
{
    // Amounts are typed in units of ten thousand, so "100" is 1,000,000. In the second row twelve
    // instalments repay 12 x 1,000,000 / 240 = 50,000, and with 68,884.38 of interest that makes
    // 118,884.38. The amount due is the 950,000 still owed plus one month of interest, 950,000 x
    // 1.005875 = 955,581.25. With equal months, as in the third row, nothing has been paid yet. A
    // zero rate gives zeros throughout, unlike in PersonalLoansModel.
    const struct {
        const char* amount;
        const char* rate;
        const char* years;
        int means;
        int fy, fm, ey, em;
        QStringList expected;
    } cases[] = {
        {"100", "7.05", "20", 0, 2010, 1, 2011, 1, {"93,396.36", "69,745.48", "792,445.76", "982,085.17"}},
        {"100", "7.05", "20", 1, 2010, 1, 2011, 1, {"118,884.38", "68,884.38", "633,471.88", "955,581.25"}},
        {"100", "7.05", "20", 0, 2010, 1, 2010, 1, {"0.00", "0.00", "862,052.29", "1,005,875.00"}},
        // 978630.5976 and 3236.8965 carry into the next ten cents.
        {"100", "6.12", "20", 0, 2010, 1, 2011, 1, {"86,804.54", "60,469.44", "670,655.57", "978,630.60"}},
        {"10", "6", "1", 0, 2010, 1, 2010, 12, {"94,673.07", "3,236.90", "0.00", "8,606.64"}},
        {"10", "6", "1", 1, 2010, 1, 2010, 12, {"94,875.00", "3,208.33", "0.00", "8,375.00"}},
        // Twelve paid of twelve: the whole schedule, nothing left to pay or save.
        {"10", "6", "1", 0, 2010, 1, 2011, 1, {"103,279.72", "3,279.72", "0.00", "0.00"}},
        {"10", "6", "1", 1, 2010, 1, 2011, 1, {"103,250.00", "3,250.00", "0.00", "0.00"}},
        {"100", "0", "20", 0, 2010, 1, 2011, 1, {"0.00", "0.00", "0.00", "0.00"}},
    };
    for (const auto& c : cases) {
        Advance m;
        m.setText(AF::PreLoanAmount, c.amount);
        m.setText(AF::LoanInterestRate, c.rate);
        m.setText(AF::PreLoanYearLimit, c.years);
        pickDates(m, c.fy, c.fm, c.ey, c.em);
        if (c.means == 1)
            m.buttonPressedEqualPrincipal();
        else
            m.buttonPressedPrincipalAndInterest();
        EXPECT_EQ(results(m), c.expected) << c.amount << " " << c.rate << " " << c.means;
        // A key after the button must give the same figures, which shows that the means is kept
        // and that nothing adds up over repeated runs.
        m.keyBoardDidChanged();
        EXPECT_EQ(results(m), c.expected) << c.amount << " " << c.rate << " " << c.means;
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
}

TEST_F(AdvancePaymentTest, PrepaymentBeyondTheLastInstalmentIsRefused)
{
    Advance m;
    m.setText(AF::PreLoanAmount, "10");
    m.setText(AF::LoanInterestRate, "6");
    m.setText(AF::PreLoanYearLimit, "1");
    // The number of instalments paid is the distance between the two months: January 2010 to
    // February 2011 is 13, one more than the term. Twelve of twelve is still accepted in
    // PrepaymentResults.
    pickDates(m, 2010, 1, 2011, 2);  // thirteen paid of twelve
    m.keyBoardDidChanged();
    EXPECT_EQ(messages(), QStringList{"预计还款时间不得在最后一次还款时间之后"});
    EXPECT_EQ(results(m), (QStringList{"0.00", "0.00", "0.00", "0.00"}));
    pickDates(m, 2010, 1, 2020, 12);
    m.keyBoardDidChanged();
    // The alerts were not cleared, so two entries mean that the second refusal raised its own.
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(results(m), (QStringList{"0.00", "0.00", "0.00", "0.00"}));

    std::vector<tagForm> form;
    // The calculation refuses too many paid instalments by itself, returning zero and no schedule
    // rows, so a direct caller does not depend on the date check of the model.
    const auto r = Advance::TotalPayment(10, 6, 12, 13, 0, form);
    EXPECT_EQ(r.reimbursedAmount, 0);
    EXPECT_TRUE(form.empty());
}

// Besides the alert and the zero results, the model moves the prepayment date up to the first
// instalment, from March to May 2011.
TEST_F(AdvancePaymentTest, PrepaymentBeforeTheFirstInstalmentIsRefused)
{
    Advance m;
    m.setText(AF::PreLoanAmount, "100");
    pickDates(m, 2011, 5, 2011, 3);
    m.keyBoardDidChanged();
    EXPECT_EQ(messages(), QStringList{"预计还款时间不得在第一次还款时间之前"});
    EXPECT_EQ(results(m), (QStringList{"0.00", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(m.text(AF::EstimatedPreReimbursementYear), QStringLiteral("2011"));
    EXPECT_EQ(m.text(AF::EstimatedPreReimbursementMonth), QStringLiteral("5"));
}

TEST_F(AdvancePaymentTest, TermLimits)
{
    // Months stop at 11, so 12 is cut to 1 and the term becomes 20 x 12 + 1 = 241. A point left at
    // the end is removed silently. The term label follows the corrected text even when an alert
    // was raised, and it is grouped from a thousand on: 100 years show as 1,200.
    const struct {
        AF field;
        const char* typed;
        const char* kept;
        const char* term;
        const char* message;
    } cases[] = {
        {AF::PreLoanMonthLimit, "12", "1", "共241期", "月数不得大于11"},
        {AF::PreLoanMonthLimit, "11", "11", "共251期", nullptr},
        {AF::PreLoanYearLimit, "20.", "20", "共240期", nullptr},
        {AF::PreLoanMonthLimit, "3.", "3", "共243期", nullptr},
        {AF::PreLoanYearLimit, "101", "10", "共120期", "年限不得大于100年"},
        {AF::PreLoanYearLimit, "1005", "100", "共1,200期", "年限不得大于100年"},
        {AF::LoanInterestRate, "100", "10", "共240期", "利率不得大于100%"},
        {AF::LoanInterestRate, "7.123456", "7.1234", "共240期", nullptr},
    };
    for (const auto& c : cases) {
        alerts().clear();
        Advance m;
        m.setText(AF::PreLoanAmount, "100");
        pickDates(m, 2010, 1, 2011, 1);
        m.keyBoardDidChanged();
        // The amount and the dates above make these results differ from zero, so the comparison
        // after an alert can tell kept figures from cleared ones.
        const QStringList before = results(m);
        m.setText(c.field, c.typed);
        m.keyBoardDidChanged();
        EXPECT_EQ(m.text(c.field), QString::fromLatin1(c.kept)) << c.typed;
        EXPECT_EQ(m.text(AF::TotalTerm), QString::fromUtf8(c.term)) << c.typed;
        if (c.message) {
            EXPECT_EQ(messages(), expectedMessages(c.message)) << c.typed;
            // Over the limit this model keeps the earlier results, where PersonalLoansModel sets
            // them to zero.
            EXPECT_EQ(results(m), before);
        } else {
            EXPECT_TRUE(messages().isEmpty()) << c.typed;
        }
    }
}

TEST_F(AdvancePaymentTest, TabsFillTheRateFromTheTables)
{
    // The rate depends on years and months together. Five years exactly still belong to the lower
    // fund band at 4.45, and one month more moves to 4.90. A term of zero finds no band and gives
    // 0.00.
    const struct {
        bool fund;
        const char* years;
        const char* months;
        const char* rate;
    } cases[] = {
        {false, "20", "0", "7.05"}, {false, "3", "0", "6.65"}, {false, "0", "6", "6.10"}, {false, "1", "0", "6.56"},
        {false, "5", "0", "6.90"},  {false, "0", "0", "0.00"}, {true, "20", "0", "4.90"},  {true, "3", "0", "4.45"},
        {true, "5", "0", "4.45"},   {true, "5", "1", "4.90"},
    };
    for (const auto& c : cases) {
        Advance m;
        // The term has to be in place first, because the tab looks up the rate at the moment it is
        // pressed.
        m.setText(AF::PreLoanYearLimit, c.years);
        m.setText(AF::PreLoanMonthLimit, c.months);
        if (c.fund)
            m.buttonPressedAccumulationFundLoans();
        else
            m.buttonPressedBusinessLoans();
        EXPECT_EQ(m.text(AF::LoanInterestRate), QString::fromLatin1(c.rate)) << c.years << "/" << c.months;
        // Pressing a tab also selects the last entry of its list, index 15 of 16 for business
        // loans and 7 of 8 for the fund.
        EXPECT_EQ(m.adcanceRow(), c.fund ? 7 : 15);
    }
}

// The default 7.05 must not survive a change of term made while the year field is being edited and
// no tab has been pressed. The label still follows the new term, 15 x 12 = 180.
TEST_F(AdvancePaymentTest, EditingTheTermBeforeATabClearsTheRate)
{
    Advance m;
    m.pressedYearLimit();
    m.setText(AF::PreLoanYearLimit, "15");
    m.keyBoardDidChanged();
    EXPECT_EQ(m.text(AF::LoanInterestRate), QStringLiteral("0.00"));
    EXPECT_EQ(m.text(AF::TotalTerm), QStringLiteral("共180期"));
}

TEST_F(AdvancePaymentTest, TheRateChosenOnTheSheetIsApplied)
{
    Advance m;
    m.setText(AF::PreLoanAmount, "100");
    pickDates(m, 2010, 1, 2011, 1);
    const QStringList entries = m.businessInterestRateSelect();
    ASSERT_EQ(entries.size(), 16);
    EXPECT_EQ(Advance::sheetTitle(Advance::kRateSheet), QStringLiteral("请选择利率"));
    EXPECT_EQ(entries.at(3), QStringLiteral("08年11月27日基准利率"));
    // Choosing an entry fills in the rate and recomputes without a key, so the results equal the
    // 6.12 row of PrepaymentResults.
    m.actionSheetClickedButtonAtIndex(Advance::kRateSheet, 3);
    EXPECT_EQ(m.text(AF::InterestRateSelector), QStringLiteral("08年11月27日基准利率"));
    EXPECT_EQ(m.adcanceRow(), 3);
    EXPECT_EQ(m.text(AF::LoanInterestRate), QStringLiteral("6.12"));
    EXPECT_EQ(results(m), (QStringList{"86,804.54", "60,469.44", "670,655.57", "978,630.60"}));
    // Row 0 is manual input: the typed rate stays.
    m.setText(AF::LoanInterestRate, "7.05");
    // Manual input recomputes too: 93,396.36 is the total for 7.05, no longer the one for 6.12.
    m.actionSheetClickedButtonAtIndex(Advance::kRateSheet, 0);
    EXPECT_EQ(m.text(AF::LoanInterestRate), QStringLiteral("7.05"));
    EXPECT_EQ(m.text(AF::PayedTotalAmount), QStringLiteral("93,396.36"));
}

// The loan type must be held by the instance. If it were shared, the fund tab pressed on the first
// calculator would shorten the rate list of the second to 8 entries.
TEST_F(AdvancePaymentTest, LoanTypeBelongsToOneCalculator)
{
    Advance first;
    first.buttonPressedAccumulationFundLoans();
    EXPECT_EQ(first.businessInterestRateSelect().size(), 8);
    EXPECT_EQ(first.businessInterestRateSelect().last(), QStringLiteral("11年07月07日后"));
    Advance second;
    EXPECT_EQ(second.loanType(), Advance::LoanType::Business);
    EXPECT_EQ(second.businessInterestRateSelect().size(), 16);
}

TEST_F(AdvancePaymentTest, DateSheets)
{
    Advance m;
    EXPECT_EQ(Advance::sheetTitle(Advance::kFirstYearSheet), QStringLiteral("选择时间"));
    // The two year lists start and end differently, 1997 to 2015 for the first instalment and 2003
    // to 2020 for the prepayment. An unknown sheet number gives an empty list.
    const QStringList first = m.sheetEntries(Advance::kFirstYearSheet);
    EXPECT_EQ(first.size(), 19);
    EXPECT_EQ(first.front(), QStringLiteral("1997"));
    EXPECT_EQ(first.back(), QStringLiteral("2015"));
    const QStringList later = m.sheetEntries(Advance::kEstimatedYearSheet);
    EXPECT_EQ(later.size(), 18);
    EXPECT_EQ(later.back(), QStringLiteral("2020"));
    EXPECT_EQ(m.sheetEntries(Advance::kFirstMonthSheet).size(), 12);
    EXPECT_TRUE(m.sheetEntries(999).isEmpty());
    // The months use indexes 0 to 11, so 12 is one past December and must leave the field as it
    // was.
    m.actionSheetClickedButtonAtIndex(Advance::kFirstMonthSheet, 12);  // no such button
    EXPECT_EQ(m.text(AF::FirstReimbursementMonth), QStringLiteral("1"));
}

TEST_F(AdvancePaymentTest, FieldActionAlerts)
{
    // One field is emptied per row and the others keep their defaults, so an amount of "0" does
    // not count as empty. The wording for missing years differs between the amount action and the
    // other two, so the texts cannot be merged. The last row shows that a field does not complain
    // about itself.
    const struct {
        int action;  // 0 amount, 1 years, 2 months, 3 rate
        AF emptied;
        const char* message;
    } cases[] = {
        {0, AF::PreLoanYearLimit, "贷款年数不得为空"},   {0, AF::PreLoanMonthLimit, "贷款月份不得为空"},
        {0, AF::LoanInterestRate, "贷款利率不得为空"},   {1, AF::PreLoanAmount, "原贷款金额不得为空"},
        {1, AF::PreLoanMonthLimit, "贷款月份不得为空"},  {1, AF::LoanInterestRate, "贷款利率不得为空"},
        {2, AF::PreLoanAmount, "原贷款金额不得为空"},    {2, AF::PreLoanYearLimit, "贷款年份不得为空"},
        {2, AF::LoanInterestRate, "贷款利率不得为空"},   {3, AF::PreLoanAmount, "原贷款金额不得为空"},
        {3, AF::PreLoanYearLimit, "贷款年份不得为空"},   {3, AF::PreLoanMonthLimit, "贷款月份不得为空"},
        {3, AF::LoanInterestRate, nullptr},
    };
    for (const auto& c : cases) {
        alerts().clear();
        Advance m;
        m.setText(c.emptied, "");
        switch (c.action) {
        case 0: m.pressedLoanAmount(); break;
        case 1: m.pressedYearLimit(); break;
        case 2: m.pressedMonthLimit(); break;
        default: m.pressedInterestRate(); break;
        }
        EXPECT_EQ(messages(), expectedMessages(c.message)) << c.action;
    }
}

}  // namespace
