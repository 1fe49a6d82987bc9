/*
 * Computes deposit interest and loan schedules, and formats the amounts and dates that go with
 * them. The deposit path checks the order of the two days as texts, then multiplies the elapsed
 * days by a daily interest. The loan path turns years into months, picks a repayment method and
 * fills the caller's table row by row, carrying the balance from one month to the next. The text
 * helpers work on decimal digits instead of binary fractions, so that halves round as they read.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorUtil.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorAlert.h"
#include "kit/core/DateFormat.h"
#include "kit/core/Device.h"
#include "kit/core/Numbers.h"

#include <algorithm>
#include <cmath>

using kit::core::Calendar;
using kit::core::DateFormat;
using kit::core::Numbers;

namespace {

const QString kDayPattern = QStringLiteral("yyyy-MM-dd");

int secondsOfDay(const Calendar::Components& c)
{
    return c.hour * 3600 + c.minute * 60 + c.second;
}

}  // namespace

bool CalculatorUtil::calculateResult(int /*noticeDays*/, const QDateTime& depositeDate, const QDateTime& pickUpDate,
                                     double depositeMoney, double ratePerYear, double& interestTax,
                                     double& principalAndInterest)
{
    // A missing date fails silently; only the wrong order of days below shows an alert.
    if (!depositeDate.isValid() || !pickUpDate.isValid())
        return false;
    const long long days = totalDay(depositeDate, pickUpDate);
    // Comparing day texts leaves out the time of day, so a pick-up earlier on the same day passes
    // and earns interest for 0 days.
    if (isStartDateGreaterThanEndDate(getDateStringByFormateString(kDayPattern, depositeDate),
                                      getDateStringByFormateString(kDayPattern, pickUpDate)) == -1) {
        CalculatorAlert::show(QStringLiteral("您所选择存储日期在提取日期之后"));
        return false;
    }
    // For example, 10000 at a rate of 3.6 over 30 days: 3.6 / 36000 * 10000 = 1 per day, so 30 of
    // interest and 10030 in total.
    const double interest = static_cast<double>(days) * ((ratePerYear / 36000) * depositeMoney);
    // The factor is 0, so no tax is taken from the total below.
    interestTax = interest * 0;
    principalAndInterest = interest + depositeMoney;
    return true;
}

long long CalculatorUtil::totalDay(const QDateTime& depositeDate, const QDateTime& pickUpDate)
{
    if (!depositeDate.isValid() || !pickUpDate.isValid())
        return 0;
    // Calendar days, less one when the last day is not yet complete by the
    // wall clock: elapsed whole days, as seconds / 86400 would give without
    // the daylight-saving hour.
    long long days = Calendar::daysBetween(depositeDate, pickUpDate);
    const int from = secondsOfDay(Calendar::gregorian(depositeDate));
    const int to = secondsOfDay(Calendar::gregorian(pickUpDate));
    // Both corrections move towards zero. Day 1 at 10:00 to day 3 at 09:00 is 2 calendar days but
    // 1 elapsed day; the reverse gives -2, corrected to -1. Within one day the result stays 0.
    if (days > 0 && to < from)
        --days;
    else if (days < 0 && to > from)
        ++days;
    return days;
}

int CalculatorUtil::isStartDateGreaterThanEndDate(const QString& startDate, const QString& endDate)
{
    auto start = DateFormat::parse(startDate, kDayPattern);
    auto end = DateFormat::parse(endDate, kDayPattern);
    if (!start || !end)
        return 0;
    if (*end < *start)
        return -1;
    return *end > *start ? 1 : 0;
}

int CalculatorUtil::GetTerm(double years)
{
    const double months = years * 12;
    // Converting a double outside the int range is undefined, so such values give 0. The test is
    // negated so that NaN, which fails every comparison, lands here too.
    if (!(months > -2147483648.0 && months < 2147483648.0))
        return 0;
    // The fraction of a month is cut: 1.3 years are 15.6 months and give 15.
    return static_cast<int>(months);
}

void CalculatorUtil::TotalPayment(double amount, double loanInterestRate, int loanTimeLimit, int reimbursementMeans,
                                  std::vector<tagForm>& form, double& totalReimbursementAmount,
                                  double& totalPayInterest)
{
    const int n = GetTerm(loanTimeLimit);
    // From a yearly percentage to a monthly fraction: 12 becomes 0.01.
    const double r = loanInterestRate / 100 / 12;
    int means = reimbursementMeans;
    // A monthly rate this close to zero takes the equal instalment branch, whatever method was
    // asked for.
    if (r > -0.000001 && r < 0.000001)
        means = 0;
    if (n > kScheduleCapacity)
        return;  // more months than any calculator keeps; nothing is written

    // Equal principal: the same share is repaid monthly and the interest falls with the balance.
    // For 12000 over 12 months at 12 percent, p is 1000; month 1 pays 1000 + 120 and leaves 11000,
    // month 2 pays 1000 + 110. The totals are 780 of interest and 12780 paid.
    if (means == 1) {
        // Returns before the division by n, leaving the table and both totals as the caller passed
        // them.
        if (n < 1)
            return;
        form.assign(static_cast<std::size_t>(n), tagForm{});
        const double p = amount / n;
        double owed = amount;
        double interests = 0;
        double payments = 0;
        for (int k = 1; k <= n; ++k) {
            tagForm& row = form[static_cast<std::size_t>(k - 1)];
            const double i = r * owed;
            const double payment = p + i;
            row.month = k;
            row.payment = payment;
            row.interest = r == 0 ? 0 : i;
            row.principal = p;
            row.remaining = owed - p;
            owed = row.remaining;
            interests += i;
            payments += payment;
            totalPayInterest = interests;
            totalReimbursementAmount = payments;
        }
        return;
    }
    if (means != 0)
        return;
    // Without a term only the repayment total is written; the table and the interest total keep
    // the caller's values.
    if (n <= 0) {
        totalReimbursementAmount = 0;
        return;
    }
    const double f = std::pow(1 + r, n);
    // The annuity formula, for which a zero rate would divide 0 by 0, hence the plain split. For
    // 12000 over 12 months at 12 percent, f is about 1.126825 and e about 1066.19. Month 1 then
    // holds 120 of interest and 946.19 of principal.
    const double e = r == 0 ? amount / n : r * amount * f / (f - 1);
    totalReimbursementAmount = n * e;
    // Replaces the rows the caller had, so the table length equals the number of months.
    form.assign(static_cast<std::size_t>(n), tagForm{});
    double owed = amount;
    double interests = 0;
    for (int k = 1; k <= n; ++k) {
        tagForm& row = form[static_cast<std::size_t>(k - 1)];
        const double i = r * owed;
        row.month = k;
        row.payment = e;
        row.interest = r == 0 ? 0 : i;
        row.principal = e - i;
        row.remaining = owed - (e - i);
        owed = row.remaining;
        interests += i;
        totalPayInterest = interests;
    }
}

QString CalculatorUtil::result(double value)
{
    // Values this large, infinities and NaN skip the digit work below, which needs a point in the
    // text and a whole part that fits a long long.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return Numbers::format("%.2f", value);
    if (value < 0) {
        // Callers pass totals of zero and above; a negative value mirrors.
        const QString text = result(-value);
        // A small negative such as -0.001 comes out as "0.00", without a minus sign.
        return text == QLatin1String("0.00") ? text : QLatin1Char('-') + text;
    }
    // The first three decimals as the value is written in decimal (to nine
    // places), so 60.975, stored just below it in binary, still counts as
    // 60.975; the digits after the third are cut, not rounded.
    const QString text = Numbers::format("%.9f", value);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    long long whole = text.left(point).toLongLong();
    // 1.0049 gives 004, so the cents stay 0 and the text is "1.00"; the 9 behind the third decimal
    // has no say.
    const int thousandths = text.mid(point + 1, 3).toInt();
    int cents = thousandths / 10;
    if (thousandths % 10 >= 5) {
        ++cents;
        // 12.996 gives 996: the cents go from 99 to 100 and carry, for "13.00".
        if (cents == 100) {
            cents = 0;
            ++whole;
        }
    }
    return Numbers::format("%lld.%02d", whole, cents);
}

double CalculatorUtil::roundTheNumber(double value)
{
    const QString text = Numbers::format("%0.6f", value);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0 || text.size() < point + 4)
        return value;  // inf, nan
    const QString whole = text.left(point);
    const int d1 = text.at(point + 1).digitValue();
    const int d2 = text.at(point + 2).digitValue();
    const int d3 = text.at(point + 3).digitValue();
    if (d3 == 0)
        return value;
    // Cut in the text, where the sign is still part of the whole: -12.344 becomes "-12.34".
    if (d3 < 5)
        return Numbers::parseDouble(whole + QLatin1Char('.') + QString::number(d1) + QString::number(d2));
    // Half up on the third decimal, carrying into the units when the
    // cents reach 100 (12.995 gives 13.00).
    const bool negative = whole.startsWith(QLatin1Char('-'));
    const QString digits = negative ? whole.mid(1) : whole;
    bool ok = false;
    const long long units = digits.toLongLong(&ok);
    // Keeps the multiplication by 100 far from overflow. Larger amounts, or digits that do not fit
    // a long long, come back unchanged.
    if (!ok || units > 9000000000000000LL / 100)
        return value;
    // Counts in whole cents, so the carry needs no special case. For -1.236 this is 100 + 20 + 3 +
    // 1 = 124, and the sign put back gives -1.24.
    const long long cents = units * 100 + d1 * 10 + d2 + 1;
    const QString rounded =
        Numbers::format("%s%lld.%02lld", negative ? "-" : "", cents / 100, cents % 100);
    return Numbers::parseDouble(rounded);
}

QString CalculatorUtil::addPoint(const QString& text)
{
    // The integer part is everything before the first "." without ",";
    // the decimal part runs to the second "." (any further point and what follows it are dropped).
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const qsizetype intEnd = point < 0 ? text.size() : point;
    QString integer;
    integer.reserve(intEnd);
    for (qsizetype i = 0; i < intEnd; ++i) {
        // Old separators are dropped first, so text that is already grouped can be passed in
        // again.
        if (text.at(i) != QLatin1Char(','))
            integer += text.at(i);
    }
    // Only the digits are grouped: a sign stays in front of them.
    qsizetype signLength = 0;
    if (!integer.isEmpty() && (integer.at(0) == QLatin1Char('-') || integer.at(0) == QLatin1Char('+')))
        signLength = 1;
    const qsizetype digits = integer.size() - signLength;
    QString out;
    out.reserve(integer.size() + digits / 3 + (point < 0 ? 0 : text.size() - point));
    out += QStringView(integer).left(signLength);
    if (digits > 3) {
        // The first group takes what is left over from threes. "1234567" has lead 1, so commas go
        // before the digits at 1 and 4: "1,234,567". With six digits lead is 0, and i > 0 prevents
        // a comma at the front.
        const qsizetype lead = digits % 3;
        for (qsizetype i = 0; i < digits; ++i) {
            if (i > 0 && (i - lead) % 3 == 0)
                out += QLatin1Char(',');
            out += integer.at(signLength + i);
        }
    } else {
        out += QStringView(integer).mid(signLength);
    }
    if (point >= 0) {
        const qsizetype next = text.indexOf(QLatin1Char('.'), point + 1);
        out += QStringView(text).mid(point, (next < 0 ? text.size() : next) - point);
    }
    return out;
}

QString CalculatorUtil::limitInput(const QString& text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Text with up to four decimals returns exactly as typed, without grouping.
    if (point < 0 || text.size() - point - 1 <= 4)
        return text;
    // Surplus decimals are cut, not rounded: "1234.56789" becomes "1,234.5678".
    QString cut = text.left(point) + QLatin1Char('.') + text.mid(point + 1, 4);
    cut.remove(QLatin1Char(','));
    return addPoint(cut);
}

QString CalculatorUtil::getSeveralDaysLater(int days, const QDateTime& fromDate)
{
    if (!fromDate.isValid())
        return {};
    // Counts from the start of the day, so the time of day in fromDate has no effect on the
    // result.
    const QDateTime day = Calendar::startOfDay(fromDate);
    return getDateStringByFormateString(QStringLiteral("yyyyMMdd"), Calendar::addDays(day, days));
}

QString CalculatorUtil::dateFormateTransfer(const QString& text)
{
    // Only the length is checked, so "abcdefgh" would become "abcd-ef-gh".
    if (text.size() != 8)
        return text;
    return text.mid(0, 4) + QLatin1Char('-') + text.mid(4, 2) + QLatin1Char('-') + text.mid(6, 2);
}

std::optional<QDateTime> CalculatorUtil::getNSDateByString(const QString& text, const QString& formate)
{
    return DateFormat::parse(text, formate);
}

QString CalculatorUtil::getDateStringByFormateString(const QString& formate, const QDateTime& date)
{
    return DateFormat::format(date, formate);
}

float CalculatorUtil::getDeviceHight()
{
    const auto& p = kit::core::Device::profile();
    // The larger side makes the result the same in portrait and landscape: 320 by 568 at scale 2
    // gives 1136. A profile without a size falls back to 480.
    const double side = std::max(p.screenWidth, p.screenHeight) * p.scale;
    return side > 0 ? static_cast<float>(side) : 480.0f;
}
