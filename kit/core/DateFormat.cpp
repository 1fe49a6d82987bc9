/*
 * Formats and parses dates and does calendar arithmetic by turning Qt values into ICU ones and
 * back. The formatter or calendar is built anew for a call, so a changed device profile counts
 * from the next call on. Instants travel as milliseconds since 1970 UTC; the locale and time zone
 * matter just where fields such as day and hour are read or set. Failures come back as an empty
 * text, no value, zeroed components or an invalid date.
 */
#include "kit/core/DateFormat.h"

#include "kit/core/Device.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace kit::core {

namespace {

// QString and ICU both hold UTF-16, so the code units are taken over without conversion, and the
// length counts units, not characters.
icu::UnicodeString toIcu(const QString& s)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), static_cast<int32_t>(s.size()));
}

QString fromIcu(const icu::UnicodeString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

UDate toUDate(const QDateTime& d)
{
    return static_cast<UDate>(d.toMSecsSinceEpoch());
}

// The result is marked as UTC. Midnight of 2 January in Shanghai reads as 16:00 on 1 January here,
// so local fields must be taken through Calendar.
QDateTime fromUDate(UDate u)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(u), Qt::UTC);
}

// The caller must pass the zone to an ICU object that adopts it, or delete it. An id that ICU does
// not know gives a GMT zone rather than null.
icu::TimeZone* zone(const QString& id)
{
    return icu::TimeZone::createTimeZone(toIcu(id));
}

std::unique_ptr<icu::Calendar> calendar(const char* keyword)
{
    const auto& p = Device::profile();
    UErrorCode status = U_ZERO_ERROR;
    // The keyword chooses the calendar system: "zh_CN" becomes "zh_CN@calendar=chinese".
    QByteArray loc = p.locale.toLatin1() + keyword;
    std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(zone(p.timeZone), icu::Locale(loc.constData()), status));
    if (U_FAILURE(status))
        return nullptr;
    return cal;
}

// The formatter adopts the calendar, which in turn adopts the zone, so neither is deleted here.
std::unique_ptr<icu::SimpleDateFormat> formatter(const QString& pattern, const QString& locale, const QString& tz)
{
    UErrorCode status = U_ZERO_ERROR;
    QByteArray loc = locale.toLatin1();
    auto f = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), icu::Locale(loc.constData()), status);
    if (U_FAILURE(status))
        return nullptr;
    // Gregorian whatever the locale's default calendar.
    f->adoptCalendar(new icu::GregorianCalendar(zone(tz), icu::Locale(loc.constData()), status));
    if (U_FAILURE(status))
        return nullptr;
    // Strict parsing refuses "20250230" for "yyyyMMdd" instead of rolling it over into March.
    f->setLenient(false);
    return f;
}

}  // namespace

QString DateFormat::format(const QDateTime& date, const QString& pattern)
{
    const auto& p = Device::profile();
    return format(date, pattern, p.locale, p.timeZone);
}

std::optional<QDateTime> DateFormat::parse(const QString& text, const QString& pattern)
{
    const auto& p = Device::profile();
    return parse(text, pattern, p.locale, p.timeZone);
}

QString DateFormat::format(const QDateTime& date, const QString& pattern, const QString& locale,
                           const QString& timeZone)
{
    if (!date.isValid())
        return {};
    auto f = formatter(pattern, locale, timeZone);
    if (!f)
        return {};
    icu::UnicodeString out;
    f->format(toUDate(date), out);
    return fromIcu(out);
}

QString DateFormat::bestPattern(const QString& skeleton)
{
    return bestPattern(skeleton, Device::profile().locale);
}

QString DateFormat::bestPattern(const QString& skeleton, const QString& locale)
{
    const QByteArray loc = locale.toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(loc.constData()), status));
    if (U_FAILURE(status) || !generator)
        return skeleton;
    // The skeleton is itself made of pattern letters, so it can still serve as a pattern when this
    // fails.
    icu::UnicodeString pattern = generator->getBestPattern(toIcu(skeleton), status);
    return U_FAILURE(status) || pattern.isEmpty() ? skeleton : fromIcu(pattern);
}

std::optional<QDateTime> DateFormat::parse(const QString& text, const QString& pattern, const QString& locale,
                                           const QString& timeZone)
{
    if (text.isEmpty())
        return std::nullopt;
    auto f = formatter(pattern, locale, timeZone);
    if (!f)
        return std::nullopt;
    icu::UnicodeString in = toIcu(text);
    icu::ParsePosition pos(0);
    UDate u = f->parse(in, pos);
    // ICU may stop early and still report success. For "20250101x" with "yyyyMMdd" the position
    // ends at 8 of 9, so the text is refused.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != in.length())
        return std::nullopt;
    return fromUDate(u);
}

Calendar::Components Calendar::gregorian(const QDateTime& date)
{
    Components c;
    auto cal = calendar("@calendar=gregorian");
    if (!cal || !date.isValid())
        return c;
    UErrorCode s = U_ZERO_ERROR;
    cal->setTime(toUDate(date), s);
    c.year = cal->get(UCAL_YEAR, s);
    // Era 0 is BC, where ICU counts years upwards from 1. The change gives one continuous count: 1
    // BC is 0 and 2 BC is -1.
    if (cal->get(UCAL_ERA, s) == 0)
        c.year = 1 - c.year;
    // ICU numbers months from 0, so January arrives as 0 and leaves as 1.
    c.month = cal->get(UCAL_MONTH, s) + 1;
    c.day = cal->get(UCAL_DATE, s);
    c.hour = cal->get(UCAL_HOUR_OF_DAY, s);
    c.minute = cal->get(UCAL_MINUTE, s);
    c.second = cal->get(UCAL_SECOND, s);
    c.weekday = cal->get(UCAL_DAY_OF_WEEK, s);
    return c;
}

Calendar::Components Calendar::chinese(const QDateTime& date)
{
    Components c;
    auto cal = calendar("@calendar=chinese");
    if (!cal || !date.isValid())
        return c;
    UErrorCode s = U_ZERO_ERROR;
    cal->setTime(toUDate(date), s);
    // In the Chinese calendar UCAL_YEAR is the place within a 60-year cycle; the extended year
    // runs on across cycles.
    c.year = cal->get(UCAL_EXTENDED_YEAR, s);
    c.month = cal->get(UCAL_MONTH, s) + 1;
    c.day = cal->get(UCAL_DATE, s);
    // A leap month has the same number as the month it follows, so month 4 and leap month 4 differ
    // by this flag alone.
    c.leapMonth = cal->get(UCAL_IS_LEAP_MONTH, s) != 0;
    c.hour = cal->get(UCAL_HOUR_OF_DAY, s);
    c.minute = cal->get(UCAL_MINUTE, s);
    c.second = cal->get(UCAL_SECOND, s);
    c.weekday = cal->get(UCAL_DAY_OF_WEEK, s);
    return c;
}

std::optional<QDateTime> Calendar::fromGregorian(int year, int month, int day, int hour, int minute, int second)
{
    auto cal = calendar("@calendar=gregorian");
    // ICU calendars are lenient by default and would turn 31 April into 1 May, so the fields are
    // checked beforehand.
    if (!cal || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // A new calendar starts at the current time. Without the clear its milliseconds would remain
    // in the result, since set() does not cover them.
    cal->clear();
    cal->set(year, month - 1, day, hour, minute, second);
    UErrorCode s = U_ZERO_ERROR;
    UDate u = cal->getTime(s);
    if (U_FAILURE(s))
        return std::nullopt;
    return fromUDate(u);
}

QDateTime Calendar::startOfDay(const QDateTime& date)
{
    // An invalid date gives zeroed components; fromGregorian() refuses month 0, and the answer is
    // again an invalid date.
    Components c = gregorian(date);
    return fromGregorian(c.year, c.month, c.day).value_or(QDateTime());
}

QDateTime Calendar::addDays(const QDateTime& date, int days)
{
    auto cal = calendar("@calendar=gregorian");
    if (!cal || !date.isValid())
        return {};
    UErrorCode s = U_ZERO_ERROR;
    cal->setTime(toUDate(date), s);
    // Moves the day field rather than adding 24 hours, so 09:00 stays 09:00 across a
    // daylight-saving change.
    cal->add(UCAL_DATE, days, s);
    UDate u = cal->getTime(s);
    return U_FAILURE(s) ? QDateTime() : fromUDate(u);
}

QDateTime Calendar::addMonths(const QDateTime& date, int months)
{
    auto cal = calendar("@calendar=gregorian");
    if (!cal || !date.isValid())
        return {};
    UErrorCode s = U_ZERO_ERROR;
    cal->setTime(toUDate(date), s);
    // ICU pulls the day back when the target month is shorter: 31 January plus 1 month is the last
    // day of February.
    cal->add(UCAL_MONTH, months, s);
    UDate u = cal->getTime(s);
    return U_FAILURE(s) ? QDateTime() : fromUDate(u);
}

// Counts date changes, not elapsed time: from 23:59 to 00:01 the next day is 1. The result is
// negative when the second date is earlier, and 0 when either is invalid.
int Calendar::daysBetween(const QDateTime& from, const QDateTime& to)
{
    Components a = gregorian(from);
    Components b = gregorian(to);
    QDate da(a.year, a.month, a.day);
    QDate db(b.year, b.month, b.day);
    return static_cast<int>(da.daysTo(db));
}

// A month outside 1-12 gives 0.
int Calendar::daysInMonth(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}

}  // namespace kit::core
