/*
 * Checks the calendar's arithmetic without a view: month lengths, the place of days in the grid,
 * what a tap means, month steps, the OK date and the day marks. Points are in the calendar's own
 * coordinates, with the title bar above y 60 and rows of 25 points below it. Weekdays run from 1
 * for Monday to 7 for Sunday, while grid columns run from 0 to 6. Tests that depend on a month set
 * it first, since a new model opens on today's month.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/TdCalendarModel.h"

#include "CalculatorTestSupport.h"

#include <cmath>

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace
// with TdCalendarModel and not move into the unnamed one. The names are indexed by the enum's
// value and must keep its order.
void PrintTo(TdCalendarModel::Tap t, std::ostream* os)
{
    static const char* const names[] = {"None", "PrevMonth", "NextMonth", "Date"};
    *os << names[static_cast<int>(t)];
}

namespace {

using Tap = TdCalendarModel::Tap;
constexpr int kWidth = 320;  // cells 45 points wide

class TdCalendarModelTest : public CalculatorTest {};

TEST_F(TdCalendarModelTest, MonthGrids)
{
    const struct {
        int year, month, days, weekday, rows;
    } cases[] = {
        {2016, 2, 29, 1, 5},  // leap February starting on a Monday
        {2015, 2, 28, 7, 5},  // starting on a Sunday
        {2021, 2, 28, 1, 4},  // 28 days from a Monday: four rows
        {2015, 3, 31, 7, 6},  // 31 days from a Sunday: six rows
        {2100, 2, 28, 1, 4},
        {2000, 2, 29, 2, 5},
        {2015, 4, 30, 3, 5},
    };
    // Rows are the empty cells before the 1st plus the days, divided by 7 and rounded up. March
    // 2015 has 6 + 31 = 37 cells, hence six rows; February 2021 has 0 + 28, hence four.
    for (const auto& c : cases) {
        TdCalendarModel cal;
        cal.setCurrentMonth(c.year, c.month);
        EXPECT_EQ(cal.dayCount(), c.days) << c.year << "-" << c.month;
        EXPECT_EQ(cal.firstWeekday(), c.weekday) << c.year << "-" << c.month;
        EXPECT_EQ(cal.weekRows(), c.rows) << c.year << "-" << c.month;
    }
}

TEST_F(TdCalendarModelTest, CellsOfDays)
{
    TdCalendarModel cal;
    cal.setCurrentMonth(2015, 3);  // 1 March 2015 is a Sunday
    auto c1 = cal.cellOfDay(1, kWidth);
    EXPECT_EQ((std::array{c1.column, c1.row, c1.x, c1.y}), (std::array{6, 0, 270, 60}));
    auto c2 = cal.cellOfDay(2, kWidth);
    EXPECT_EQ((std::array{c2.column, c2.row, c2.x, c2.y}), (std::array{0, 1, 0, 85}));
    // Day 31 is cell 6 + 30 = 36, counting from 0: row 5, column 1. That gives x = 45 and y = 60 +
    // 5 * 25 = 185.
    auto c31 = cal.cellOfDay(31, kWidth);
    EXPECT_EQ((std::array{c31.column, c31.row, c31.x, c31.y}), (std::array{1, 5, 45, 185}));
}

TEST_F(TdCalendarModelTest, TapsChooseDaysAndSkipEmptyCells)
{
    // Seven columns of 45 points end at 315, yet 319.9 still counts as Sunday and 320 does not.
    // C++ leaves the conversion of 1e300 or NaN to an int undefined, so the last two rows need a
    // range check before any such cast.
    const struct {
        double x, y;
        int day;  // 0: nothing chosen
    } cases[] = {
        {300, 70, 1},     // Sunday column, first row
        {10, 70, 0},      // empty cell before the 1st
        {50, 190, 31},    // last day
        {100, 190, 0},    // empty cell after the 31st
        {319.9, 85, 8},   // right edge of a row
        {320, 85, 0},     // on the edge itself: no column
        {0, 60.5, 0},
        {0, 85, 2},
        {44.9, 109.9, 2},
        {50, 1e300, 0},  // far below the grid
        {std::nan(""), 85, 0},
    };
    for (const auto& c : cases) {
        TdCalendarModel cal;
        cal.setCurrentMonth(2015, 3);
        // The answer names the area that was hit, not the outcome: an empty cell also gives Date,
        // and only the selection tells them apart.
        EXPECT_EQ(cal.touchesEnded(c.x, c.y, kWidth), Tap::Date);
        EXPECT_EQ(cal.currentSelectDate().day, c.day) << c.x << "," << c.y;
        EXPECT_EQ(cal.hasSelection(), c.day != 0);
    }
}

TEST_F(TdCalendarModelTest, TitleBarTapsStepTheMonth)
{
    TdCalendarModel cal;
    cal.setCurrentMonth(2016, 1);
    // Column 6 of the first row is Sunday 3 January 2016. A day has to be chosen here, or the
    // later check that the step cleared it would prove nothing.
    cal.touchAtDate(300, 70, kWidth);
    ASSERT_TRUE(cal.hasSelection());
    EXPECT_EQ(cal.touchesEnded(20, 30, kWidth), Tap::PrevMonth);
    EXPECT_EQ(cal.year(), 2015);
    EXPECT_EQ(cal.month(), 12);
    EXPECT_FALSE(cal.hasSelection());
    EXPECT_EQ(cal.touchesEnded(300, 30, kWidth), Tap::NextMonth);
    EXPECT_EQ(cal.touchesEnded(300, 30, kWidth), Tap::NextMonth);
    EXPECT_EQ(cal.year(), 2016);
    EXPECT_EQ(cal.month(), 2);
    // The middle of the title bar does nothing, and y = 60 belongs to neither the bar nor the
    // grid.
    EXPECT_EQ(cal.touchesEnded(160, 30, kWidth), Tap::None);
    EXPECT_EQ(cal.touchesEnded(20, 60, kWidth), Tap::None);  // the grid's top line
    EXPECT_EQ(cal.touchesEnded(160, 60, kWidth), Tap::None);
    EXPECT_EQ(cal.month(), 2);
    cal.setCurrentMonth(2015, 12);
    cal.moveNextMonth();
    EXPECT_EQ(cal.year(), 2016);
    EXPECT_EQ(cal.month(), 1);
    EXPECT_EQ(cal.titleText(), QStringLiteral("2016年1月"));
}

TEST_F(TdCalendarModelTest, OpensOnTodaysMonthAndMarksToday)
{
    TdCalendarModel cal;
    // These values hold only while the fixture's clock stands at 1 January 2025.
    EXPECT_EQ(cal.year(), 2025);
    EXPECT_EQ(cal.month(), 1);
    EXPECT_EQ(cal.todayInShownMonth(), 1);
    cal.moveNextMonth();
    // 0 means that today is not in the month shown.
    EXPECT_EQ(cal.todayInShownMonth(), 0);
}

TEST_F(TdCalendarModelTest, OkHandsTheChosenDayOrToday)
{
    TdCalendarModel cal;
    QDateTime received;
    cal.calendarViewDelegate = [&](const QDateTime& d) { received = d; };
    // With no day chosen, both the OK text and the date handed over fall back to today.
    EXPECT_EQ(cal.okText(), QStringLiteral("2025-01-01"));
    ASSERT_TRUE(cal.touchAtOK());
    EXPECT_EQ(received, day(2025, 1, 1));

    cal.setCurrentMonth(2015, 3);
    cal.touchAtDate(50, 190, kWidth);
    EXPECT_EQ(cal.okText(), QStringLiteral("2015-03-31"));
    cal.touchAtOK();
    EXPECT_EQ(received, day(2015, 3, 31));
}

TEST_F(TdCalendarModelTest, DayMarks)
{
    TdCalendarModel cal;
    // Only the sign of a mark is kept, so 5 reads back as 1 and -2 as -1. Setting 0 leaves the
    // earlier mark in place, and days outside the month's range, such as 32, are ignored and read
    // as 0.
    cal.setDayFlag(3, 5);
    cal.setDayFlag(4, -2);
    cal.setDayFlag(4, 0);
    cal.setDayFlag(32, 1);
    EXPECT_EQ(cal.getDayFlag(3), 1);
    EXPECT_EQ(cal.getDayFlag(4), -1);
    EXPECT_EQ(cal.getDayFlag(0), 0);
    EXPECT_EQ(cal.getDayFlag(32), 0);
    cal.clearAllDayFlag();
    EXPECT_EQ(cal.getDayFlag(3), 0);
}

}  // namespace
