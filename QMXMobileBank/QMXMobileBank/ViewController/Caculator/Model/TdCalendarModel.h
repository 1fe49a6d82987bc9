#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// The deposit calculators' month calendar without its drawing: the month
// shown, the chosen day, the grid (weeks start on Monday, rows 25 points
// high below a 60-point title bar), tap routing and the OK answer.
class TdCalendarModel {
public:
    static constexpr int kGridTop = 60;
    static constexpr int kRowHeight = 25;
    static constexpr int kArrowWidth = 40;

    struct Day {
        int year = 0;  // 0: no day
        int month = 0;
        int day = 0;
    };
    struct Cell {
        int column = 0;  // 0 = Monday
        int row = 0;
        int x = 0;
        int y = 0;
    };
    enum class Tap { None, PrevMonth, NextMonth, Date };

    // initCalView: today's month, no day chosen, no marks.
    TdCalendarModel();
    void initCalView();

    int year() const { return year_; }
    int month() const { return month_; }
    void setCurrentMonth(int year, int month);
    const Day& currentSelectDate() const { return selected_; }
    bool hasSelection() const { return selected_.year != 0; }

    static int getDayCountOfaMonth(int year, int month);
    // Weekday of the month's first day, 1 = Monday ... 7 = Sunday.
    static int getMonthWeekday(int year, int month);

    int dayCount() const { return getDayCountOfaMonth(year_, month_); }
    int firstWeekday() const { return getMonthWeekday(year_, month_); }
    int weekRows() const;
    // The cell of a day of the shown month in a calendar `width` points wide.
    Cell cellOfDay(int day, int width) const;
    // Today's day when the shown month is the current one, else 0.
    int todayInShownMonth() const;

    // "%ld年%d月" of the shown month.
    QString titleText() const;

    // A tap at (x, y) in a calendar `width` points wide; answers what it did.
    Tap touchesEnded(double x, double y, int width);
    // Chooses the day under the point; false on an empty cell.
    bool touchAtDate(double x, double y, int width);
    void movePrevMonth();
    void moveNextMonth();

    // "%4ld-%02d-%02d" of the chosen day, or of today when none is chosen.
    QString okText() const;
    // The OK button: the date of okText() to the delegate (when set); none
    // when the text is not a date.
    std::optional<QDateTime> touchAtOK();
    std::function<void(const QDateTime&)> calendarViewDelegate;

    void setDayFlag(int day, int flag);
    int getDayFlag(int day) const;
    void clearAllDayFlag();

private:
    Day today() const;

    int year_ = 1970;
    int month_ = 1;
    Day selected_;
    std::array<int, 31> marks_{};
};
