#include "kit/ui/Types.h"

#include <algorithm>

namespace kit::ui {

QFont systemFont(double pointSize, bool bold)
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPointSizeF(pointSize > 0 ? pointSize : 1);
    f.setBold(bold);
    return f;
}

QRectF contentRect(ContentMode mode, const QSizeF& s, const QRectF& box)
{
    if (s.isEmpty())
        return box;
    const double cx = box.center().x(), cy = box.center().y();
    switch (mode) {
    case ContentMode::ScaleToFill:
        return box;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const double sx = box.width() / s.width(), sy = box.height() / s.height();
        const double k = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        const double w = s.width() * k, h = s.height() * k;
        return QRectF(cx - w / 2, cy - h / 2, w, h);
    }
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
