/*
 * Keeps the state of a month calendar and converts between days, grid cells and touch points. A
 * tap either moves the month or selects a day, and touchAtOK then parses the selected or current
 * day and hands it to the delegate. Changing the month clears the selection, while day marks are
 * kept by day number alone and survive the change.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/TdCalendarModel.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorText.h"
#include "kit/core/DateFormat.h"
#include "kit/core/Numbers.h"

#include <cmath>

using kit::core::Calendar;

TdCalendarModel::TdCalendarModel()
{
    initCalView();
}

void TdCalendarModel::initCalView()
{
    const Day t = today();
    year_ = t.year;
    month_ = t.month;
    selected_ = Day{};
    marks_.fill(0);
}

void TdCalendarModel::setCurrentMonth(int year, int month)
{
    // A month outside 1 to 12 changes nothing, not even the selection.
    if (month < 1 || month > 12)
        return;
    year_ = year;
    month_ = month;
    selected_ = Day{};
}

int TdCalendarModel::getDayCountOfaMonth(int year, int month)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        // Gregorian leap rule: 2000 has 29 days in February, 1900 has 28.
        return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 29 : 28;
    default:
        return 31;
    }
}

int TdCalendarModel::getMonthWeekday(int year, int month)
{
    const auto first = Calendar::fromGregorian(year, month, 1, 0, 0, 1);
    if (!first)
        return 1;
    const int sundayFirst = Calendar::gregorian(*first).weekday;  // 1 = Sunday
    // Turns Sunday-first numbering into Monday-first: Sunday 1 becomes 7, Monday 2 becomes 1.
    return (sundayFirst + 5) % 7 + 1;
}

int TdCalendarModel::weekRows() const
{
    // The last day's zero-based index divided by 7, plus one. A 31-day month starting on Sunday
    // needs 36 / 7 + 1 = 6 rows; 28 days from a Monday need 4.
    return (dayCount() + firstWeekday() - 2) / 7 + 1;
}

TdCalendarModel::Cell TdCalendarModel::cellOfDay(int day, int width) const
{
    const int cw = width / 7;
    // Counts the blank cells before day 1: in a month starting on Wednesday (3), day 1 has index
    // 2, so column 2, row 0.
    const int index = day + firstWeekday() - 2;
    Cell c;
    c.column = index % 7;
    c.row = index / 7;
    c.x = cw * c.column;
    c.y = kGridTop + kRowHeight * c.row;
    return c;
}

int TdCalendarModel::todayInShownMonth() const
{
    const Day t = today();
    return (t.year == year_ && t.month == month_) ? t.day : 0;
}

QString TdCalendarModel::titleText() const
{
    return kit::core::Numbers::format("%ld年%d月", static_cast<long>(year_), month_);
}

TdCalendarModel::Tap TdCalendarModel::touchesEnded(double x, double y, int width)
{
    // The title bar's corners are tested first. A touch at exactly y = 60 belongs to neither the
    // bar nor the grid and yields None.
    if (x < kArrowWidth && y < kGridTop) {
        movePrevMonth();
        return Tap::PrevMonth;
    }
    if (x > width - kArrowWidth && y < kGridTop) {
        moveNextMonth();
        return Tap::NextMonth;
    }
    if (y > kGridTop) {
        // Date is returned for the whole grid area, even when the touch hits an empty cell and the
        // selection stays as it was.
        touchAtDate(x, y, width);
        return Tap::Date;
    }
    return Tap::None;
}

bool TdCalendarModel::touchAtDate(double x, double y, int width)
{
    // A point outside the seven columns (a touch on the very edge) is no day.
    if (width <= 0 || !(x >= 0 && x < width) || !(y >= kGridTop && y < kGridTop + kRowHeight * 7))
        return false;
    const int column = static_cast<int>(std::floor(x * 7 / width));
    const int row = static_cast<int>(std::floor((y - kGridTop) / kRowHeight));
    // Inverse of cellOfDay: column 2, row 0 in a month starting on Wednesday gives 2 + 0 - 3 + 2 =
    // 1. Blank cells fall below 1 or above the day count.
    const int d = column + 7 * row - firstWeekday() + 2;
    // The column test catches rounding at the right edge, where x * 7 / width could reach 7.
    if (column > 6 || d < 1 || d > dayCount())
        return false;
    selected_ = Day{year_, month_, d};
    return true;
}

void TdCalendarModel::movePrevMonth()
{
    if (month_ == 1) {
        month_ = 12;
        --year_;
    } else {
        --month_;
    }
    selected_ = Day{};
}

void TdCalendarModel::moveNextMonth()
{
    if (month_ == 12) {
        month_ = 1;
        ++year_;
    } else {
        ++month_;
    }
    selected_ = Day{};
}

QString TdCalendarModel::okText() const
{
    Day d = selected_;
    // A zero in any part counts as no selection.
    if (d.year == 0 || d.month == 0 || d.day == 0)
        d = today();
    return kit::core::Numbers::format("%4ld-%02d-%02d", static_cast<long>(d.year), d.month, d.day);
}

std::optional<QDateTime> TdCalendarModel::touchAtOK()
{
    const auto date = kit::core::DateFormat::parse(okText(), QStringLiteral("yyyy-MM-dd"));
    // The delegate runs before the date is returned, and not at all if parsing fails.
    if (date && calendarViewDelegate)
        calendarViewDelegate(*date);
    return date;
}

void TdCalendarModel::setDayFlag(int day, int flag)
{
    // A flag of 0 is ignored, so it does not remove a mark; clearAllDayFlag does.
    if (day < 1 || day > 31 || flag == 0)
        return;
    // Only the sign is kept: 5 is stored as 1, -3 as -1.
    marks_[static_cast<std::size_t>(day - 1)] = flag > 0 ? 1 : -1;
}

int TdCalendarModel::getDayFlag(int day) const
{
    if (day < 1 || day > 31)
        return 0;
    return marks_[static_cast<std::size_t>(day - 1)];
}

void TdCalendarModel::clearAllDayFlag()
{
    marks_.fill(0);
}

TdCalendarModel::Day TdCalendarModel::today() const
{
    // The clock is read on each call, so the current day follows a change of date while the
    // calendar is open.
    const auto c = Calendar::gregorian(CalculatorText::now());
    return Day{c.year, c.month, c.day};
}
