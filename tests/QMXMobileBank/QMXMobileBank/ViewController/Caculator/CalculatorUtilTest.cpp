// Expected values are worked by hand from the calculators' formulas (long
// division and the schedule recurrences, checked with python3).
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorUtil.h"

#include "CalculatorTestSupport.h"
#include "kit/core/Numbers.h"
#include "kit/test/DeviceProfileScope.h"

using kit::core::Numbers;

namespace {

// Suites that build dates with day() or read the alert log take this fixture; the text and
// schedule suites need neither and use plain TEST.
class CalculatorUtilTest : public CalculatorTest {};

struct TextCase {
    const char* in;
    const char* out;
};

// The cut comes first, so digits after the third never decide: 2.3449 becomes 2.344 and then 2.34,
// while 2.345 keeps its 5 and goes up to 2.35.
TEST(CalculatorUtilText, ResultCutsToThreeDecimalsThenRoundsOnTheThird)
{
    // 10002.9166666 is cut to 10002.916 and its 6 rounds up to 10002.92; 99.995 carries through
    // both decimals into the units. A negative value rounds away from zero, and whole numbers
    // still get two decimals.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2.3449, "2.34"}, {2.345, "2.35"},  {7.996, "8.00"},        {12, "12.00"},       {0.999, "1.00"},
        {0.9949, "0.99"}, {0, "0.00"},      {10002.9166666, "10002.92"}, {12195, "12195.00"}, {99.995, "100.00"},
        {-2.345, "-2.35"}, {60.975, "60.98"}, {50.34375, "50.34"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalculatorUtil::result(c.value), QString::fromLatin1(c.text)) << c.value;
}

// The result here is a number, not a text. When the third decimal is 0 the value comes back with
// its later digits, so 12.3409 stays as it is and is not shortened to 12.34.
TEST(CalculatorUtilText, RoundTheNumberRoundsHalfUpAndCarries)
{
    const struct {
        double value;
        double rounded;
    } cases[] = {
        {12.3409, 12.3409},  // third decimal 0: unchanged
        {12.3449, 12.34},
        {12.345, 12.35},
        {12.195, 12.20},  // carries into the tenths
        {12.995, 13.00},  // and into the units
        {1.095, 1.10},
        {99.999, 100.00},
        {-12.345, -12.35},
        {5, 5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CalculatorUtil::roundTheNumber(c.value), c.rounded) << c.value;
    // EXPECT_DOUBLE_EQ lets a few units in the last place pass; printing the two carried values
    // shows that such a remainder does not reach the second decimal.
    EXPECT_EQ(Numbers::format("%0.2f", CalculatorUtil::roundTheNumber(1.095)), QStringLiteral("1.10"));
    EXPECT_EQ(Numbers::format("%0.2f", CalculatorUtil::roundTheNumber(12.995)), QStringLiteral("13.00"));
}

// Old separators are dropped before the digits are grouped again, so badly placed commas do no
// harm. A second point ends the text there: 1234.5.6 gives 1,234.5. The sign is not counted as a
// digit, which is why -500 gets no comma, and a trailing point stays so that the user can go on
// typing.
TEST(CalculatorUtilText, AddPointGroupsIntegerDigitsOnly)
{
    const TextCase cases[] = {
        {"", ""},
        {"12", "12"},
        {"123", "123"},
        {"1,2,3,4", "1,234"},
        {"1234.5.6", "1,234.5"},
        {"1234567", "1,234,567"},
        {"123456", "123,456"},
        {"1234.", "1,234."},
        {"1234.56789", "1,234.56789"},
        {".5", ".5"},
        {"-1095", "-1,095"},
        {"-500", "-500"},
        {"-1095.00", "-1,095.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalculatorUtil::addPoint(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// Further decimals are cut, not rounded: 3.12345 gives 3.1234. A text that had to be cut comes
// back grouped, as 1234567.12345 shows, while 12345 without a point is returned ungrouped.
TEST(CalculatorUtilText, LimitInputKeepsFourDecimals)
{
    const TextCase cases[] = {
        {"3.1234", "3.1234"}, {"3.12345", "3.1234"}, {"12,345.678912", "12,345.6789"},
        {"12345", "12345"},   {"1234567.12345", "1,234,567.1234"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalculatorUtil::limitInput(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST_F(CalculatorUtilTest, DepositInterestByDays)
{
    // The -1 start values cannot be results, so the checks below prove that the call wrote both
    // outputs.
    double tax = -1;
    double total = -1;
    // 360 days x (3.6 / 36000 x 10000) = 360.
    ASSERT_TRUE(CalculatorUtil::calculateResult(7, day(2015, 1, 1), day(2015, 12, 27), 10000, 3.6, tax, total));
    EXPECT_DOUBLE_EQ(tax, 0);
    EXPECT_DOUBLE_EQ(total, 10360);

    // Deposit and pick-up on the same day are allowed: zero days give no interest, the total is
    // the amount itself, and no alert appears.
    ASSERT_TRUE(CalculatorUtil::calculateResult(1, day(2015, 5, 5), day(2015, 5, 5), 800, 3.6, tax, total));
    EXPECT_DOUBLE_EQ(total, 800);
    EXPECT_TRUE(alerts().shown().empty());
}

// A pick-up one day before the deposit is enough to be refused. The call then returns false, shows
// a single alert and leaves both outputs as the caller set them.
TEST_F(CalculatorUtilTest, DepositInterestRefusesAPickUpBeforeTheDeposit)
{
    double tax = -1;
    double total = -1;
    EXPECT_FALSE(CalculatorUtil::calculateResult(1, day(2015, 5, 5), day(2015, 5, 4), 800, 3.6, tax, total));
    EXPECT_EQ(tax, -1);
    EXPECT_EQ(total, -1);
    // The size is asserted first, since the title, text and button checks below need an alert to
    // read.
    ASSERT_EQ(alerts().shown().size(), 1u);
    EXPECT_EQ(lastTitle(), QStringLiteral("提示"));
    EXPECT_EQ(messages(), QStringList("您所选择存储日期在提取日期之后"));
    EXPECT_EQ(lastButtons(), QStringList{QStringLiteral("确定")});
}

// Hours left over are cut, not rounded. The count is signed, so swapping the two dates turns 360
// into -360.
TEST_F(CalculatorUtilTest, TotalDayCountsWholeElapsedDays)
{
    EXPECT_EQ(CalculatorUtil::totalDay(day(2015, 1, 1), day(2015, 12, 27)), 360);
    EXPECT_EQ(CalculatorUtil::totalDay(day(2015, 1, 1), day(2015, 1, 1, 23, 59, 59)), 0);
    EXPECT_EQ(CalculatorUtil::totalDay(day(2015, 1, 1), day(2015, 1, 2)), 1);
    // From noon on the 1st to 11:59:59 on the 3rd is one second short of two days, so one day
    // counts.
    EXPECT_EQ(CalculatorUtil::totalDay(day(2015, 1, 1, 12), day(2015, 1, 3, 11, 59, 59)), 1);
    EXPECT_EQ(CalculatorUtil::totalDay(day(2015, 12, 27), day(2015, 1, 1)), -360);
    // A default QDateTime is invalid; the count is then 0, the same answer as for two times on one
    // day.
    EXPECT_EQ(CalculatorUtil::totalDay(QDateTime(), day(2015, 1, 1)), 0);
}

// Dividing elapsed seconds by 24 hours would lose a day across the spring change. The day count
// feeds the interest, so the error would reach the customer's total.
TEST_F(CalculatorUtilTest, TotalDayKeepsTheDayLostToDaylightSaving)
{
    kit::core::DeviceProfile berlin;
    berlin.timeZone = QStringLiteral("Europe/Berlin");
    // The profile has to be in place before the first day() call, because the 23-hour day exists
    // in Berlin time and not in every zone.
    kit::test::DeviceProfileScope scope(berlin);
    // 29 March 2015 has 23 hours in Berlin: 47 hours make two calendar days.
    EXPECT_EQ(CalculatorUtil::totalDay(day(2015, 3, 28), day(2015, 3, 30)), 2);
    // The autumn change is the opposite case: 25 October 2015 has 25 hours in Berlin, and the 49
    // hours still count as two days.
    EXPECT_EQ(CalculatorUtil::totalDay(day(2015, 10, 24), day(2015, 10, 26)), 2);
    double tax = 0;
    double total = 0;
    // 1 to 31 March is 30 days across the change, at 10 / 36000 x 36000 = 10 a day. A lost day
    // would give 36290 instead of 36300.
    ASSERT_TRUE(CalculatorUtil::calculateResult(1, day(2015, 3, 1), day(2015, 3, 31), 36000, 10, tax, total));
    EXPECT_DOUBLE_EQ(total, 36000 + 30 * 10);
}

// The answer has three values in spite of the yes-or-no name: -1 when the start is later, 1 when
// the end is later, 0 when they are equal. A text that is no date gives 0 too, so 0 alone does not
// prove equal dates.
TEST_F(CalculatorUtilTest, DateOrder)
{
    EXPECT_EQ(CalculatorUtil::isStartDateGreaterThanEndDate("2015-01-02", "2015-01-01"), -1);
    EXPECT_EQ(CalculatorUtil::isStartDateGreaterThanEndDate("2015-01-02", "2015-01-02"), 0);
    EXPECT_EQ(CalculatorUtil::isStartDateGreaterThanEndDate("2015-01-02", "2016-01-01"), 1);
    EXPECT_EQ(CalculatorUtil::isStartDateGreaterThanEndDate("2015-01-02", "tomorrow"), 0);
}

// One loan and its expected totals. The rate is in percent a year; means 0 is equal instalments, 1
// is equal principal; rows is one per month, so years x 12.
struct ScheduleCase {
    double amount;
    double rate;
    int years;
    int means;
    const char* total;
    const char* interest;
    int rows;
};

TEST(CalculatorUtilSchedule, TotalsOfBothMeans)
{
    // Equal principal can be checked by a sum: monthly rate x amount x (months + 1) / 2. For
    // 100000 at 6 % over 60 months that is 0.005 x 100000 x 61 / 2 = 15250.
    const ScheduleCase cases[] = {
        {100000, 6, 5, 0, "115996.81", "15996.81", 60},
        {100000, 6, 5, 1, "115250.00", "15250.00", 60},
        {120000, 6, 10, 1, "156300.00", "36300.00", 120},
        {120000, 0, 10, 0, "120000.00", "0.00", 120},
        {120000, 0, 10, 1, "120000.00", "0.00", 120},  // no rate: equal instalments
        {500000, 4.9, 30, 0, "955308.10", "455308.10", 360},
        {500000, 4.9, 30, 1, "868520.83", "368520.83", 360},
        {1000, 3, 1, 0, "1016.32", "16.32", 12},
        {1000, 3, 1, 1, "1016.25", "16.25", 12},
    };
    for (const auto& c : cases) {
        std::vector<tagForm> form;
        double total = 0;
        double interest = 0;
        CalculatorUtil::TotalPayment(c.amount, c.rate, c.years, c.means, form, total, interest);
        EXPECT_EQ(Numbers::format("%0.2f", total), QString::fromLatin1(c.total)) << c.amount << " " << c.means;
        EXPECT_EQ(Numbers::format("%0.2f", interest), QString::fromLatin1(c.interest)) << c.amount << " " << c.means;
        EXPECT_EQ(form.size(), static_cast<std::size_t>(c.rows));
    }
}

// Each month repays 120000 / 120 = 1000 and adds 0.5 % of what was still owed: 600 in the first
// month, 5 in the last, when 1000 is left.
TEST(CalculatorUtilSchedule, EqualPrincipalRows)
{
    std::vector<tagForm> form;
    double total = 0;
    double interest = 0;
    CalculatorUtil::TotalPayment(120000, 6, 10, 1, form, total, interest);
    ASSERT_EQ(form.size(), 120u);
    EXPECT_EQ(form[0].month, 1);
    EXPECT_DOUBLE_EQ(form[0].payment, 1600);
    EXPECT_DOUBLE_EQ(form[0].interest, 600);
    EXPECT_DOUBLE_EQ(form[0].principal, 1000);
    // The balance is the one after this month's repayment, so the last row has to end at zero.
    EXPECT_DOUBLE_EQ(form[0].remaining, 119000);
    EXPECT_EQ(form[119].month, 120);
    // The last rows carry the rounding error of all the months before them, hence a tolerance in
    // place of an exact match.
    EXPECT_NEAR(form[119].payment, 1005, 1e-9);
    EXPECT_NEAR(form[119].interest, 5, 1e-9);
    EXPECT_NEAR(form[119].remaining, 0, 1e-6);
}

// At rate 0 the instalment formula would divide by 1^n - 1, which is 0. The amount is split evenly
// instead: 120000 / 120 = 1000 a month, with no interest.
TEST(CalculatorUtilSchedule, EqualInstalmentRows)
{
    std::vector<tagForm> form;
    double total = 0;
    double interest = 0;
    CalculatorUtil::TotalPayment(120000, 0, 10, 0, form, total, interest);
    ASSERT_EQ(form.size(), 120u);
    for (const tagForm& row : form) {
        EXPECT_DOUBLE_EQ(row.payment, 1000);
        EXPECT_DOUBLE_EQ(row.interest, 0);
    }
    EXPECT_NEAR(form.back().remaining, 0, 1e-6);

    // 100000 at 6 % over 5 years: e = 0.005 x 100000 x 1.005^60 / (1.005^60 - 1) = 1933.28.
    CalculatorUtil::TotalPayment(100000, 6, 5, 0, form, total, interest);
    // The vector still held the 120 rows of the first loan, whose payment was 1000. Reading
    // 1933.28 in row 0 shows that a new schedule replaces the old rows and is not appended.
    EXPECT_EQ(Numbers::format("%0.2f", form[0].payment), QStringLiteral("1933.28"));
    EXPECT_DOUBLE_EQ(form[0].interest, 500);
    EXPECT_NEAR(form.back().remaining, 0, 1e-6);
}

// Equal principal normally gives falling payments. At 0.00001 % the first month's interest would
// be 0.001 and the last one's far smaller, a gap the comparison would notice; equal payments show
// that the rate was taken as zero.
TEST(CalculatorUtilSchedule, TinyRateCountsAsEqualInstalments)
{
    std::vector<tagForm> form;
    double total = 0;
    double interest = 0;
    CalculatorUtil::TotalPayment(120000, 0.00001, 10, 1, form, total, interest);
    ASSERT_EQ(form.size(), 120u);
    EXPECT_DOUBLE_EQ(form[0].payment, form[119].payment);
}

// Covers calls that produce no schedule: no months, an unknown means, and too many months. The
// table stays empty, and the outputs depend on the means.
TEST(CalculatorUtilSchedule, NothingWrittenWithoutMonthsOrMeans)
{
    std::vector<tagForm> form;
    double total = -1;
    double interest = -1;
    CalculatorUtil::TotalPayment(1000, 5, 0, 0, form, total, interest);
    // Means 0 without months still sets the total to 0, while the interest keeps the caller's
    // value.
    EXPECT_EQ(total, 0);
    EXPECT_EQ(interest, -1);
    EXPECT_TRUE(form.empty());

    // The first call has zeroed the total, so it needs its marker back before the next calls can
    // be shown to leave it alone.
    total = -1;
    CalculatorUtil::TotalPayment(1000, 5, 0, 1, form, total, interest);
    EXPECT_EQ(total, -1);
    CalculatorUtil::TotalPayment(1000, 5, 10, 2, form, total, interest);
    EXPECT_EQ(total, -1);
    // Beyond the table's capacity (1100 years): refused, nothing written.
    CalculatorUtil::TotalPayment(1000, 5, 1100, 0, form, total, interest);
    EXPECT_EQ(total, -1);
    EXPECT_TRUE(form.empty());
    // Months are cut, not rounded: 2.99 x 12 = 35.88 gives 35.
    EXPECT_EQ(CalculatorUtil::GetTerm(2.99), 35);
}

TEST_F(CalculatorUtilTest, DateHelpers)
{
    // The step is made on the calendar, so 28 February leads to the 29th in 2016 and to 1 March in
    // 2015; a negative count goes back across the year's end.
    EXPECT_EQ(CalculatorUtil::getSeveralDaysLater(1, day(2016, 2, 28, 23, 59)), QStringLiteral("20160229"));
    EXPECT_EQ(CalculatorUtil::getSeveralDaysLater(1, day(2015, 2, 28, 23, 59)), QStringLiteral("20150301"));
    EXPECT_EQ(CalculatorUtil::getSeveralDaysLater(-1, day(2016, 1, 1)), QStringLiteral("20151231"));
    EXPECT_EQ(CalculatorUtil::dateFormateTransfer("20160229"), QStringLiteral("2016-02-29"));
    // A text that is one digit short of yyyyMMdd is handed back unchanged.
    EXPECT_EQ(CalculatorUtil::dateFormateTransfer("2016022"), QStringLiteral("2016022"));
    auto parsed = CalculatorUtil::getNSDateByString("2016-02-29", "yyyy-MM-dd");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, day(2016, 2, 29));
    // 30 February matches the pattern but is no date, so nothing is returned; callers must test
    // the result before they dereference it.
    EXPECT_FALSE(CalculatorUtil::getNSDateByString("2016-02-30", "yyyy-MM-dd"));
    EXPECT_EQ(CalculatorUtil::getDateStringByFormateString("yyyy-MM-dd", day(2016, 2, 29, 23, 59)),
              QStringLiteral("2016-02-29"));
}

// The height is in pixels and follows the current device profile. The first check relies on the
// profile that is set when the test starts, so it has to come before the setProfile() calls.
TEST_F(CalculatorUtilTest, DeviceHeightInPixels)
{
    EXPECT_EQ(CalculatorUtil::getDeviceHight(), 1136.0f);
    kit::core::Device::setProfile(kit::core::DeviceProfile::iPhone6());
    EXPECT_EQ(CalculatorUtil::getDeviceHight(), 1334.0f);
    kit::core::Device::setProfile(kit::core::DeviceProfile::iPhone6Plus());
    // 2208 is 736 points at scale 3, the height the system draws at, not the 1920 pixels of the
    // panel.
    EXPECT_EQ(CalculatorUtil::getDeviceHight(), 2208.0f);
}

}  // namespace
