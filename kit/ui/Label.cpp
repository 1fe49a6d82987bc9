/*
 * Measures, shrinks, truncates and paints text. The setters ignore equal values and otherwise ask
 * for a repaint; nothing is cached, so font and text are worked out again on each draw.
 * effectiveFont() comes first and displayedText() truncates with its result, so only what
 * shrinking could not fit is cut. Both steps apply to single-line labels only.
 */
#include "kit/ui/Label.h"

#include "kit/ui/TextMetrics.h"
#include "kit/ui/Types.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit::ui {

Label::Label(const QRectF& frame) : View(frame), font_(systemFont(17))
{
    setUserInteractionEnabled(false);
}

void Label::setText(const QString& t)
{
    if (text_ == t)
        return;
    text_ = t;
    setNeedsDisplay();
}
void Label::setFont(const QFont& f)
{
    if (font_ == f)
        return;
    font_ = f;
    setNeedsDisplay();
}
void Label::setTextColor(const QColor& c)
{
    if (color_ == c)
        return;
    color_ = c;
    setNeedsDisplay();
}
void Label::setTextAlignment(TextAlignment a)
{
    if (alignment_ == a)
        return;
    alignment_ = a;
    setNeedsDisplay();
}
void Label::setNumberOfLines(int n)
{
    // Negative counts mean 0, any number of lines. Clamping before the comparison keeps -1 on a
    // label already at 0 from repainting.
    n = std::max(0, n);
    if (lines_ == n)
        return;
    lines_ = n;
    setNeedsDisplay();
}
void Label::setLineBreakMode(LineBreakMode m)
{
    if (lineBreak_ == m)
        return;
    lineBreak_ = m;
    setNeedsDisplay();
}
void Label::setAdjustsFontSizeToFitWidth(bool s)
{
    if (shrink_ == s)
        return;
    shrink_ = s;
    setNeedsDisplay();
}
void Label::setMinimumScaleFactor(double s)
{
    // Clamped before comparing, so that out-of-range values that end up the same cause no repaint.
    s = std::clamp(s, 0.0, 1.0);
    if (minScale_ == s)
        return;
    minScale_ = s;
    setNeedsDisplay();
}

QFont Label::effectiveFont() const
{
    // Shrinking needs exactly one line, some text and a positive width; otherwise the set font is
    // used as it is.
    if (!shrink_ || lines_ != 1 || text_.isEmpty() || bounds().width() <= 0)
        return font_;
    const double w = TextMetrics::shared().measure(text_, font_, 0, 1).width();
    if (w <= bounds().width())
        return font_;
    const double size = fontSize(font_);
    // Pixel sizes are whole: down to the one that fits, yet not below the
    // smallest the minimum scale allows.
    double shrunk = std::floor(size * bounds().width() / w + 1e-9);
    // With size 20, text 150 wide and bounds 100, the fit is 13.33, so 13; a minimum scale of 0.8
    // raises it to 16, and truncation deals with the rest. The 1e-9 keeps rounding noise from
    // moving an exact whole size by one.
    if (minScale_ > 0)
        shrunk = std::max(shrunk, std::ceil(size * minScale_ - 1e-9));
    QFont f = font_;
    // Qt does not accept a pixel size of 0, so 1 is the floor even in very narrow bounds.
    f.setPixelSize(static_cast<int>(std::max(1.0, shrunk)));
    return f;
}

QString Label::truncated(const QString& text, const QFont& font, double width, LineBreakMode mode)
{
    const auto& m = TextMetrics::shared();
    // The small tolerance keeps a text that fits exactly from being cut through rounding. Without
    // a width nothing can be fitted and the text stays whole.
    if (width <= 0 || m.measure(text, font, 0, 1).width() <= width + 1e-9)
        return text;
    if (mode != LineBreakMode::TruncateTail && mode != LineBreakMode::TruncateHead && mode != LineBreakMode::TruncateMiddle)
        return text;
    const QString ell = QStringLiteral("…");
    auto candidate = [&](int keep) {
        if (mode == LineBreakMode::TruncateTail)
            return text.left(keep) + ell;
        if (mode == LineBreakMode::TruncateHead)
            return ell + text.right(keep);
        // An odd count gives the extra character to the front: keeping 5 shows the first 3 and the
        // last 2.
        return text.left((keep + 1) / 2) + ell + text.right(keep / 2);
    };
    auto fits = [&](int keep) { return m.measure(candidate(keep), font, 0, 1).width() <= width + 1e-9; };
    // The most characters kept that still fit: a binary search, as a text
    // from outside may be very long and this runs on every paint.
    int lo = 0, hi = static_cast<int>(text.size()) - 1;
    // When not even the ellipsis fits it is returned all the same. The search starts one below the
    // full length because the whole text is already known to be too wide.
    if (hi < 0 || !fits(0))
        return ell;
    while (lo < hi) {
        // Rounded up so that each step makes progress: with lo 3 and hi 4, rounding down would
        // test 3 again forever. Throughout, lo is a count known to fit.
        const int mid = lo + (hi - lo + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return candidate(lo);
}

QString Label::displayedText() const
{
    // With several lines or no limit the text goes out whole and wraps in draw().
    if (lines_ != 1)
        return text_;
    return truncated(text_, effectiveFont(), bounds().width(), lineBreak_);
}

QSizeF Label::sizeThatFits(const QSizeF& size) const
{
    const double maxW = size.width() > 0 ? size.width() : 0;
    // Measured with the set font, not the shrunk one, so the result is the size at which no
    // shrinking is needed. A single line ignores the offered width.
    return TextMetrics::shared().measure(text_, font_, lines_ == 1 ? 0 : maxW, lines_);
}

void Label::draw(QPainter& p, const QRectF& b) const
{
    if (text_.isEmpty())
        return;
    const QFont f = effectiveFont();
    p.setFont(f);
    p.setPen(color_);
    int flags = Qt::AlignVCenter;
    flags |= alignment_ == TextAlignment::Center ? Qt::AlignHCenter
           : alignment_ == TextAlignment::Right  ? Qt::AlignRight
                                                 : Qt::AlignLeft;
    // Must agree with displayedText(), which leaves the text uncut in just these cases.
    if (lines_ != 1)
        flags |= Qt::TextWordWrap;
    p.drawText(b, flags, displayedText());
}

}  // namespace kit::ui
