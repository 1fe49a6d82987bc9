#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/KeyBoardEditing.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorUtil.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorAlert.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorText.h"

#include <algorithm>

namespace {

constexpr int kPoint = 10;
constexpr int kDelete = 11;

bool isDigitKey(int key)
{
    return key >= 0 && key <= 9;
}

qsizetype decimalsAfterPoint(const QString& text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? -1 : text.size() - point - 1;
}

// Append mode: digits go to the end without regrouping, delete takes the
// last character whatever it is.
QString appendKey(const QString& text, int key)
{
    if (isDigitKey(key))
        return text + QChar(u'0' + key);
    if (key == kDelete)
        return text.left(text.size() - 1);
    return text;
}

qsizetype lengthWithoutCommas(const QString& text)
{
    return text.size() - text.count(QLatin1Char(','));
}

// Cuts a -10 field to four decimals once its text is long for its value:
// more than six characters under 10, more than i + 5 from 10^(i-1) up to
// 10^i (i = 2 ... 15).
bool longForItsValue(const QString& text)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double v = CalculatorText::number(text);
    const qsizetype n = lengthWithoutCommas(text);
    // Zero and the powers of ten themselves fall in a range too, or
    // "0.000..." and "100.000..." would grow without end.
    if (v >= 0 && v < 10 && n > 6)
        return true;
    for (int i = 2; i <= 15; ++i) {
        if (v >= kPowers[i - 1] && v < kPowers[i] && n > i + 5)
            return true;
    }
    return false;
}

QString decimalCountRule(QString text)
{
    // Each cut leaves at most four decimals; the rule is applied until the
    // text is no longer long for its value, as the per-size passes would.
    for (int pass = 0; pass < 14 && text.contains(QLatin1Char('.')) && longForItsValue(text); ++pass) {
        const QString cut = CalculatorText::cutDecimals(text, 4);
        if (cut == text)
            break;
        text = cut;
    }
    return text;
}

}  // namespace

KeyBoardEditing::FieldKind KeyBoardEditing::kindForTag(int tag)
{
    if (tag >= 1000 && tag <= 1007)
        return FieldKind::Rate;
    if (tag == -10)
        return FieldKind::DecimalCount;
    return FieldKind::Plain;
}

KeyBoardEditing::Edit KeyBoardEditing::doButton(const QString& text, int key, FieldKind kind)
{
    const qsizetype length = lengthWithoutCommas(text);
    const bool hasPoint = text.contains(QLatin1Char('.'));

    if (key == kPoint && text.isEmpty())
        return {QString(), false, {}};

    if (length >= 10) {
        if (hasPoint || length == 12) {
            QString out = appendKey(text, key);
            if (decimalsAfterPoint(out) >= 3 && kind != FieldKind::DecimalCount)
                out = CalculatorUtil::limitInput(out);
            if (kind == FieldKind::DecimalCount)
                out = decimalCountRule(out);
            return {out, true, {}};
        }
        if (isDigitKey(key))
            return {text, false, {}};
    }

    if (kind == FieldKind::Rate && length >= 6) {
        if (hasPoint || length == 8) {
            QString out = appendKey(text, key);
            if (decimalsAfterPoint(out) >= 3)
                out = CalculatorUtil::limitInput(out);
            return {out, true, {}};
        }
        if (isDigitKey(key))
            return {text, false, {}};
    }

    QString out = text;
    if (out == QLatin1String("0") && key != kPoint)
        out.clear();
    if (isDigitKey(key)) {
        out += QChar(u'0' + key);
    } else if (key == kPoint) {
        if (out.contains(QLatin1Char('.')))
            return {out, false, {}};
        out += QLatin1Char('.');
    } else if (key == kDelete) {
        if (out.isEmpty())
            return {out, false, {}};
        out.chop(1);
    }
    out = CalculatorUtil::addPoint(out);
    if (decimalsAfterPoint(out) >= 5 && kind != FieldKind::DecimalCount)
        out = CalculatorUtil::limitInput(out);
    return {out, true, {}};
}

KeyBoardEditing::Edit KeyBoardEditing::shouldChangeCharacters(const QString& text, qsizetype location,
                                                              qsizetype length, const QString& replacement)
{
    for (QChar c : replacement) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return {text, false, QStringLiteral("输入内容不合法")};
    }
    // A range outside the text is clamped to it.
    const qsizetype start = std::clamp<qsizetype>(location, 0, text.size());
    const qsizetype end = start + std::clamp<qsizetype>(length, 0, text.size() - start);
    const QString before = text.left(start);
    const QString after = text.mid(end);
    QString joined = CalculatorText::stripCommas(before + replacement + after);
    if (joined.size() > 12)
        joined = CalculatorText::stripCommas(before + after);
    return {CalculatorUtil::addPoint(joined), true, {}};
}

void KeyBoardEditing::showAlert(const Edit& edit)
{
    if (!edit.alertMessage.isEmpty())
        CalculatorAlert::show(edit.alertMessage);
}
