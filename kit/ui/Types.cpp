/*
 * Makes fonts sized in whole pixels, reads a font's size back in the same unit, and places an
 * image in a box for a content mode. systemFont builds on fontNamed, so both round sizes alike.
 */
#include "kit/ui/Types.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kit::ui {

QFont systemFont(double size, bool bold)
{
    // Noto Sans CJK draws the symbols Chinese texts use (WenQuanYi Micro Hei
    // maps "℃" to an empty glyph, so no fallback draws it); WenQuanYi stays
    // behind it for a host without Noto.
    QFont f = fontNamed(QStringLiteral("Noto Sans CJK SC"), size, bold);
    f.setFamilies(QStringList{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    return f;
}

QFont fontNamed(const QString& family, double size, bool bold)
{
    QFont f(family);
    // Qt does not accept a pixel size below 1, hence the floor; 12.5 rounds to 13.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    f.setBold(bold);
    return f;
}

double fontSize(const QFont& font)
{
    // A font sized in points reports a pixel size of -1 and is converted below: 12 points give 16
    // pixels.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() > 0 ? font.pointSizeF() * 96.0 / 72.0 : 0;
}

QRectF contentRect(ContentMode mode, const QSizeF& s, const QRectF& box)
{
    // An empty image size would make the ratios below divide by zero.
    if (s.isEmpty())
        return box;
    const double cx = box.center().x(), cy = box.center().y();
    switch (mode) {
    case ContentMode::ScaleToFill:
        return box;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const double sx = box.width() / s.width(), sy = box.height() / s.height();
        // The smaller ratio keeps the whole image inside, the larger covers the box. A 200x100
        // image in a 100x100 box has ratios 0.5 and 1, so fit gives 100x50 and fill gives 200x100,
        // both centred.
        const double k = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        const double w = s.width() * k, h = s.height() * k;
        return QRectF(cx - w / 2, cy - h / 2, w, h);
    }
    // From here on the image keeps its own size, so one larger than the box overhangs it.
    case ContentMode::Center:
        return QRectF(cx - s.width() / 2, cy - s.height() / 2, s.width(), s.height());
    case ContentMode::Top:
        return QRectF(cx - s.width() / 2, box.top(), s.width(), s.height());
    case ContentMode::Bottom:
        return QRectF(cx - s.width() / 2, box.bottom() - s.height(), s.width(), s.height());
    case ContentMode::Left:
        return QRectF(box.left(), cy - s.height() / 2, s.width(), s.height());
    case ContentMode::Right:
        return QRectF(box.right() - s.width(), cy - s.height() / 2, s.width(), s.height());
    }
    return box;
}

}  // namespace kit::ui
