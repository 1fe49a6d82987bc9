/*
 * Formats numbers with printf in two passes, and parses them by first cutting out the decimal
 * prefix and then giving just that to the C converters. The cut is what keeps hexadecimal, "inf"
 * and "nan" forms away from strtod.
 */
#include "kit/core/Numbers.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace kit::core {

namespace {

// Made once and kept for the life of the process; it fixes "." as the decimal point whatever
// locale the process has set.
locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// The decimal prefix of the text (white space skipped), as Latin-1 bytes.
QByteArray decimalPrefix(const QString& text, bool allowFraction)
{
    QByteArray s = text.toLatin1();
    std::size_t i = 0;
    const std::size_t n = static_cast<std::size_t>(s.size());
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < n && isSpace(s[i]))
        ++i;
    std::size_t start = i;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < n && isDigit(s[i]))
        ++i, ++digits;
    if (allowFraction) {
        if (i < n && s[i] == '.') {
            std::size_t j = i + 1;
            std::size_t frac = 0;
            while (j < n && isDigit(s[j]))
                ++j, ++frac;
            // At least one digit is needed on either side of the point: ".5" and "5." count, "."
            // alone does not.
            if (digits + frac > 0) {
                i = j;
                digits += frac;
            }
        }
        if (digits > 0 && i < n && (s[i] == 'e' || s[i] == 'E')) {
            std::size_t j = i + 1;
            if (j < n && (s[j] == '+' || s[j] == '-'))
                ++j;
            std::size_t exp = 0;
            while (j < n && isDigit(s[j]))
                ++j, ++exp;
            // The exponent is taken only when it has digits, so "1e5" is kept whole while "1e+" is
            // cut to "1".
            if (exp > 0)
                i = j;
        }
    }
    if (digits == 0)
        return {};
    // The sign is kept and the white space dropped: "  -12.5abc" has start 2 and end 7, giving
    // "-12.5".
    return s.mid(static_cast<qsizetype>(start), static_cast<qsizetype>(i - start));
}

}  // namespace

QString Numbers::format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // Measuring uses up an argument list, so it runs on a copy and leaves args for the real pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) {
        va_end(args);
        return {};
    }
    // The measured length leaves out the closing null: 42 with "%d" gives 2, so 3 bytes are
    // needed.
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, args);
    va_end(args);
    return QString::fromUtf8(buf.data(), n);
}

double Numbers::parseDouble(const QString& text)
{
    QByteArray p = decimalPrefix(text, true);
    if (p.isEmpty())
        return 0.0;
    return strtod_l(p.constData(), nullptr, cLocale());
}

float Numbers::parseFloat(const QString& text)
{
    QByteArray p = decimalPrefix(text, true);
    if (p.isEmpty())
        return 0.0f;
    // Converting straight to float rounds once; going through double could round twice.
    return strtof_l(p.constData(), nullptr, cLocale());
}

long long Numbers::parseLongLong(const QString& text)
{
    // Without fractions or exponents "12.9" gives 12 and "1e5" gives 1.
    QByteArray p = decimalPrefix(text, false);
    if (p.isEmpty())
        return 0;
    errno = 0;
    return std::strtoll(p.constData(), nullptr, 10);  // saturates with ERANGE
}

int Numbers::parseInt(const QString& text)
{
    long long v = parseLongLong(text);
    // Limits the value before the cast, which would otherwise change it: "3000000000" gives
    // 2147483647.
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace kit::core
