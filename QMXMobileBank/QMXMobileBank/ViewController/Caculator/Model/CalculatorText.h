#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <initializer_list>
#include <optional>

// Field-text helpers shared by the calculator models: fields hold display
// texts ("," separators), read as numbers with the separators removed.
class CalculatorText {
public:
    static QString stripCommas(const QString& text);
    // C-locale prefix value of the text without ",".
    static double number(const QString& text);
    static float numberF(const QString& text);
    // The part before the first ".", ".", and at most `digits` characters
    // after it, "," removed and regrouped; unchanged without a point.
    static QString cutDecimals(const QString& text, int digits);
    // cutDecimals() when the text is long for its value: longer than
    // `belowTen` characters for a value under 10, `aboveTen` over 10; a
    // value of exactly 10 is never cut.
    static QString cutWhenLong(const QString& text, int belowTen, int aboveTen, int digits);
    // The first n characters of the text without ",".
    static QString firstChars(const QString& text, int n);

    // The "yyyy-MM-dd" text the date fields show.
    static QString dayText(const QDateTime& date);
    // Such a text read back; nothing when it is not a day.
    static std::optional<QDateTime> parseDay(const QString& text);

    // Now, on the main loop's clock (tests run it by hand).
    static QDateTime now();

    // The "korrRate" texts of the deposit-rate reply's rows at the given
    // positions ("result" -> "rate"), in order, up to the first row that is
    // missing or carries no text rate. `complete` tells whether all were found.
    static QStringList depositRates(const QVariantMap& depositDict, std::initializer_list<int> rows,
                                    bool* complete = nullptr);
};
