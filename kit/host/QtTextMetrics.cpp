/*
 * Sizes text with Qt's font metrics and serves as the shared TextMetrics once install() has run.
 */
#include "kit/host/QtTextMetrics.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace kit::host {

double QtTextMetrics::lineHeight(const QFont& font) const { return QFontMetricsF(font).lineSpacing(); }

QSizeF QtTextMetrics::measure(const QString& text, const QFont& font, double maxWidth, int lines) const
{
    if (text.isEmpty())
        return {};
    const QFontMetricsF fm(font);
    // 1e6 stands for no limit in the layout rectangle.
    const double width = maxWidth > 0 ? maxWidth : 1e6;
    const int flags = maxWidth > 0 && lines != 1 ? Qt::TextWordWrap : Qt::TextSingleLine;
    QSizeF s = fm.boundingRect(QRectF(0, 0, width, 1e6), flags, text).size();
    // Zero or fewer lines means no cap; two lines at a spacing of 14.5 stop at 29.
    if (lines > 0)
        s.setHeight(std::min(s.height(), lines * fm.lineSpacing()));
    if (maxWidth > 0)
        s.setWidth(std::min(s.width(), maxWidth));
    return QSizeF(std::ceil(s.width()), std::ceil(s.height()));
}

void QtTextMetrics::install() { kit::ui::TextMetrics::setShared(std::make_unique<QtTextMetrics>()); }

}  // namespace kit::host
