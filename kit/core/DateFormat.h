#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kit::core {

// Unicode date patterns ("yyyyMMdd", "yyyy-MM-dd'T'HH:mm:ssZZZZ") through ICU,
// in the device profile's locale and time zone unless told otherwise.
class DateFormat {
public:
    static QString format(const QDateTime& date, const QString& pattern);
    // The whole text must match the pattern; none otherwise.
    static std::optional<QDateTime> parse(const QString& text, const QString& pattern);

    static QString format(const QDateTime& date, const QString& pattern, const QString& locale,
                          const QString& timeZone);

    // The locale's own pattern for a skeleton of fields ("y" gives "y年" in
    // zh_CN and "y" in en_US); the skeleton itself when ICU has none.
    static QString bestPattern(const QString& skeleton);
    static QString bestPattern(const QString& skeleton, const QString& locale);
    static std::optional<QDateTime> parse(const QString& text, const QString& pattern, const QString& locale,
                                          const QString& timeZone);
};

// Calendar arithmetic in the device profile's time zone.
class Calendar {
public:
    struct Components {
        int year = 0;
        int month = 0;  // 1-12
        int day = 0;    // 1-31
        int hour = 0;
        int minute = 0;
        int second = 0;
        int weekday = 0;  // 1 = Sunday ... 7 = Saturday
        bool leapMonth = false;  // Chinese calendar only
    };

    static Components gregorian(const QDateTime& date);
    // Lunar month (1-12), day (1-30) and the leap-month flag.
    static Components chinese(const QDateTime& date);
    static std::optional<QDateTime> fromGregorian(int year, int month, int day, int hour = 0, int minute = 0,
                                                  int second = 0);
    // Midnight of the date's calendar day.
    static QDateTime startOfDay(const QDateTime& date);
    // Calendar days later (negative: earlier), keeping the time of day.
    static QDateTime addDays(const QDateTime& date, int days);
    static QDateTime addMonths(const QDateTime& date, int months);
    // Calendar days from the first date's day to the second's (daylight-saving safe).
    static int daysBetween(const QDateTime& from, const QDateTime& to);
    // Days in the month of the Gregorian calendar.
    static int daysInMonth(int year, int month);
};

}  // namespace kit::core
