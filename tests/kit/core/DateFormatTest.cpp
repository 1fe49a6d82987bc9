/*
 * Checks date formatting, parsing and calendar arithmetic against fixed UTC instants. A fixture
 * sets up a device profile whose time zone applies wherever a call names none, so the expected
 * values are Shanghai wall-clock times. One case swaps that profile for a New York one to cross a
 * clock change.
 */
#include "kit/core/DateFormat.h"
#include "kit/core/Device.h"
#include "kit/test/DeviceProfileScope.h"

#include <gtest/gtest.h>

using kit::core::Calendar;
using kit::core::DateFormat;

namespace {

QDateTime utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

class DateFormatTest : public ::testing::Test {
protected:
    kit::test::DeviceProfileScope profile;  // zh_CN, Asia/Shanghai
};

TEST_F(DateFormatTest, FormatsInTheProfileTimeZone)
{
    // 2024-12-31 20:30 UTC is already 2025-01-01 in Shanghai.
    const QDateTime d = utc("2024-12-31T20:30:00Z");
    EXPECT_EQ(DateFormat::format(d, "yyyyMMdd"), "20250101");
    EXPECT_EQ(DateFormat::format(d, "yyyy-MM-dd HH:mm:ss"), "2025-01-01 04:30:00");
    EXPECT_EQ(DateFormat::format(d, "yyyy-MM-dd'T'HH:mm:ssZZZZ"), "2025-01-01T04:30:00GMT+08:00");
}

TEST_F(DateFormatTest, ParsesWholeTextsOnly)
{
    auto d = DateFormat::parse("20250101", "yyyyMMdd");
    ASSERT_TRUE(d);
    // Parsing reads the text as midnight in Shanghai, eight hours ahead of UTC, hence 16:00 on the
    // day before.
    EXPECT_EQ(*d, utc("2024-12-31T16:00:00Z"));
    EXPECT_FALSE(DateFormat::parse("20250101x", "yyyyMMdd"));
    EXPECT_FALSE(DateFormat::parse("", "yyyyMMdd"));
    // Month 13 is refused and not rolled over into January of the next year.
    EXPECT_FALSE(DateFormat::parse("20251301", "yyyyMMdd"));
    EXPECT_FALSE(DateFormat::parse("abc", "yyyyMMdd"));
}

TEST_F(DateFormatTest, RoundTripsWithAnExplicitZone)
{
    const QDateTime d = utc("2026-06-15T08:09:10Z");
    QString text = DateFormat::format(d, "yyyy-MM-dd'T'HH:mm:ssZZZZ", "en_US_POSIX", "America/New_York");
    EXPECT_EQ(text, "2026-06-15T04:09:10GMT-04:00");
    // The offset in the text wins over the UTC zone argument: 04:09:10 at -04:00 is 08:09:10 UTC
    // again.
    EXPECT_EQ(DateFormat::parse(text, "yyyy-MM-dd'T'HH:mm:ssZZZZ", "en_US_POSIX", "UTC"), d);
}

TEST_F(DateFormatTest, GregorianComponentsAndDayArithmetic)
{
    auto c = Calendar::gregorian(utc("2024-02-28T18:00:00Z"));  // 02:00 on the 29th in Shanghai
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 2);
    EXPECT_EQ(c.day, 29);
    EXPECT_EQ(c.weekday, 5);  // Thursday
    auto next = Calendar::gregorian(Calendar::addDays(utc("2024-02-28T18:00:00Z"), 1));
    EXPECT_EQ(next.month, 3);
    EXPECT_EQ(next.day, 1);
    EXPECT_EQ(Calendar::daysInMonth(2023, 2), 28);
    EXPECT_EQ(Calendar::daysInMonth(2024, 2), 29);
    EXPECT_FALSE(Calendar::fromGregorian(2023, 2, 29));
}

TEST_F(DateFormatTest, DaysBetweenCountsCalendarDaysAcrossDaylightSaving)
{
    kit::core::DeviceProfile p;
    p.timeZone = "America/New_York";
    // This has to precede the fromGregorian calls, which turn calendar dates into instants by the
    // profile's zone.
    kit::core::Device::setProfile(p);
    auto from = Calendar::fromGregorian(2026, 3, 7);
    auto to = Calendar::fromGregorian(2026, 3, 9);  // the clocks went forward on the 8th
    ASSERT_TRUE(from && to);
    // Only 47 hours lie between the two midnights, so dividing elapsed time by 24 hours would give
    // 1.
    EXPECT_EQ(Calendar::daysBetween(*from, *to), 2);
    EXPECT_EQ(Calendar::daysBetween(*to, *from), -2);
}

TEST_F(DateFormatTest, ChineseCalendarMonthAndDay)
{
    // 2025-01-29 is the first day of the first month of the lunar year.
    auto c = Calendar::chinese(*Calendar::fromGregorian(2025, 1, 29, 12));
    EXPECT_EQ(c.month, 1);
    EXPECT_EQ(c.day, 1);
    EXPECT_FALSE(c.leapMonth);
    // 2023-03-22 is the first day of the leap second month.
    auto leap = Calendar::chinese(*Calendar::fromGregorian(2023, 3, 22, 12));
    EXPECT_EQ(leap.month, 2);
    EXPECT_EQ(leap.day, 1);
    // A leap month carries the number of the month it repeats, so only this flag tells the two
    // apart.
    EXPECT_TRUE(leap.leapMonth);
}

}  // namespace
