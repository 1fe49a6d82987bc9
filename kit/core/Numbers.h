#pragma once

#include <QString>

namespace kit::core {

// Number texts as the system writes and reads them: C printf formatting
// (never Qt's rounding) and C-locale prefix parsing, where "" and texts that
// do not start with a number give 0.
class Numbers {
public:
    static QString format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

    // Leading white space, then the longest decimal prefix ("12.5abc" is 12.5).
    // Only decimal forms count: "0x10", "inf" and "nan" give 0.
    static double parseDouble(const QString& text);
    static float parseFloat(const QString& text);
    // Leading decimal integer; saturates at the type's limits.
    static long long parseLongLong(const QString& text);
    static int parseInt(const QString& text);
};

}  // namespace kit::core
