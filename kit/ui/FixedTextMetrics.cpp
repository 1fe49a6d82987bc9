/*
 * Computes text sizes by arithmetic on the font size alone, walking the characters once and
 * wrapping between any two.
 */
#include "kit/ui/FixedTextMetrics.h"

#include <algorithm>

namespace kit::ui {

double FixedTextMetrics::charWidth(QChar c, const QFont& font)
{
    return c.unicode() < 0x100 ? fontSize(font) * 0.5 : fontSize(font);
}

QSizeF FixedTextMetrics::measure(const QString& text, const QFont& font, double maxWidth, int lines) const
{
    if (text.isEmpty())
        return {};
    int lineCount = 1;
    double x = 0, widest = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('\n')) {
            widest = std::max(widest, x);
            x = 0;
            ++lineCount;
            continue;
        }
        const double w = charWidth(c, font);
        // At font size 10 and width 12, "abcd" breaks before c, giving 10 by 24. A character wider
        // than the line still gets placed, because x is then 0.
        if (maxWidth > 0 && x > 0 && x + w > maxWidth + 1e-9) {
            widest = std::max(widest, x);
            x = 0;
            ++lineCount;
        }
        x += w;
    }
    widest = std::max(widest, x);
    if (lines > 0)
        lineCount = std::min(lineCount, lines);
    if (maxWidth > 0)
        widest = std::min(widest, maxWidth);
    return QSizeF(widest, lineCount * lineHeight(font));
}

}  // namespace kit::ui
