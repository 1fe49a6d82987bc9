/*
 * Resizes images by drawing them into a new bitmap. limitWidth() passes wide images to
 * scaleWidth(), which works out the height and leaves the drawing to imgResize().
 */
#include "QMXLibrary/Additions/UIImageScale.h"

#include <QPainter>

#include <cmath>

kit::ui::Image UIImageScale::scaleWidth(const kit::ui::Image& image, double width)
{
    if (width <= 0 || image.isNull() || image.size().width() <= 0)
        return image;
    const QSizeF s = image.size();
    // The height follows the width: 400 x 200 narrowed to 100 gives 100 * 200 / 400 = 50.
    return imgResize(image, QSizeF(width, width * s.height() / s.width()));
}

kit::ui::Image UIImageScale::imgResize(const kit::ui::Image& image, const QSizeF& size)
{
    // Sides are rounded to whole pixels, so one below 0.5 becomes 0 and the result is a null
    // image.
    const int w = static_cast<int>(std::lround(size.width()));
    const int h = static_cast<int>(std::lround(size.height()));
    if (image.isNull() || w <= 0 || h <= 0)
        return {};
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, w, h), image.pixels());
    // Painting must end before the bitmap is moved away from under the painter.
    p.end();
    return kit::ui::Image(std::move(out), 1);
}

kit::ui::Image UIImageScale::limitWidth(const kit::ui::Image& image, double maxWidth)
{
    return image.size().width() > maxWidth ? scaleWidth(image, maxWidth) : image;
}
