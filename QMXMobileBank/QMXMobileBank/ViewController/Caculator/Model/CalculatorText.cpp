/*
 * Turns field texts into numbers and back into shortened display texts, and supplies the dates and
 * deposit rates the models start from. Reading a number strips the separators first, while cutting
 * decimals strips them and has addPoint put them back.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorText.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorUtil.h"
#include "kit/core/Numbers.h"
#include "kit/core/RunLoop.h"

#include <QVariantList>

#include <cmath>

QString CalculatorText::stripCommas(const QString& text)
{
    QString s = text;
    s.remove(QLatin1Char(','));
    return s;
}

double CalculatorText::number(const QString& text)
{
    return kit::core::Numbers::parseDouble(stripCommas(text));
}

float CalculatorText::numberF(const QString& text)
{
    return kit::core::Numbers::parseFloat(stripCommas(text));
}

QString CalculatorText::cutDecimals(const QString& text, int digits)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return text;
    // With four digits, "1,234.56789" becomes "1234.5678" before regrouping; the old separators
    // must go first so that addPoint starts from bare digits.
    QString cut = text.left(point) + QLatin1Char('.') + text.mid(point + 1, digits);
    cut.remove(QLatin1Char(','));
    return CalculatorUtil::addPoint(cut);
}

QString CalculatorText::cutWhenLong(const QString& text, int belowTen, int aboveTen, int digits)
{
    const double v = number(text);
    // The length counts separators and the point. With limits 6, 6 and four digits, "3.12345" has
    // seven characters and is cut to "3.1234".
    if ((v < 10 && text.size() > belowTen) || (v > 10 && text.size() > aboveTen))
        return cutDecimals(text, digits);
    return text;
}

QString CalculatorText::firstChars(const QString& text, int n)
{
    return stripCommas(text).left(n);
}

QString CalculatorText::dayText(const QDateTime& date)
{
    return CalculatorUtil::getDateStringByFormateString(QStringLiteral("yyyy-MM-dd"), date);
}

std::optional<QDateTime> CalculatorText::parseDay(const QString& text)
{
    return CalculatorUtil::getNSDateByString(text, QStringLiteral("yyyy-MM-dd"));
}

QDateTime CalculatorText::now()
{
    const double t = kit::core::RunLoop::main().clock().now();
    // The clock's seconds become whole milliseconds, rounded down, and the date is in UTC.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(t * 1000)), Qt::UTC);
}

QStringList CalculatorText::depositRates(const QVariantMap& depositDict, std::initializer_list<int> rows,
                                         bool* complete)
{
    QStringList rates;
    const QVariantList list = depositDict.value(QStringLiteral("result")).toMap().value(QStringLiteral("rate")).toList();
    bool all = true;
    for (int row : rows) {
        if (row < 0 || row >= list.size()) {
            all = false;
            break;
        }
        const QVariant rate = list.at(row).toMap().value(QStringLiteral("korrRate"));
        // A rate held as a number rather than text ends the search too, so the list never has gaps
        // and its positions match those in `rows`.
        if (rate.typeId() != QMetaType::QString) {
            all = false;
            break;
        }
        rates.append(rate.toString());
    }
    if (complete)
        *complete = all;
    return rates;
}
