/*
 * Decodes bitmaps from files, bytes and named resources and pairs them with a scale that turns
 * pixels into points. A name is resolved to a path and handed to fromFile(), which reads the scale
 * from the file name; both ways of decoding go through readBounded(). A failed step yields a null
 * image.
 */
#include "kit/ui/Image.h"

#include "kit/core/Device.h"
#include "kit/core/Paths.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace kit::ui {

namespace {
// Refuse absurd bitmaps before decoding (hostile files).
constexpr int kMaxPixels = 8192 * 8192;

QImage readBounded(QImageReader& reader)
{
    const QSize s = reader.size();
    // The product is taken in 64 bits, as two large int sides could overflow before the
    // comparison.
    if (s.isValid() && static_cast<qint64>(s.width()) * s.height() > kMaxPixels)
        return {};
    return reader.read();
}
}  // namespace

// A scale of zero or less becomes 1, so size() can divide by it.
Image::Image(QImage pixels, double scale) : pixels_(std::move(pixels)), scale_(scale > 0 ? scale : 1) {}

QSizeF Image::size() const
{
    if (pixels_.isNull())
        return {};
    return QSizeF(pixels_.width() / scale_, pixels_.height() / scale_);
}

Image Image::fromFile(const QString& path)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    QImage img = readBounded(reader);
    if (img.isNull())
        return {};
    const QString base = QFileInfo(path).completeBaseName();
    double scale = 1;
    if (base.endsWith(QLatin1String("@3x")))
        scale = 3;
    else if (base.endsWith(QLatin1String("@2x")))
        scale = 2;
    return Image(std::move(img), scale);
}

Image Image::fromData(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    return Image(readBounded(reader), 1);
}

Image Image::named(const QString& name)
{
    if (name.isEmpty())
        return {};
    QString stem = name, type = QStringLiteral("png");
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place does not start a type; such a name stays whole and the type stays png.
    if (dot > 0) {
        stem = name.left(dot);
        type = name.mid(dot + 1);
    }
    if (stem.endsWith(QLatin1String("@2x")))
        stem.chop(3);
    if (kit::core::Device::profile().scale >= 2) {
        const QString p = kit::core::Paths::pathForResource(stem + QStringLiteral("@2x"), type);
        Image hi = fromFile(p);
        if (!hi.isNull())
            return hi;
    }
    return fromFile(kit::core::Paths::pathForResource(stem, type));
}

Image Image::filled(const QSizeF& points, const QColor& colour, double scale)
{
    // At least one pixel each way, so an empty size still gives a usable image. Sides are rounded:
    // 10.4 points at scale 2 become 21 pixels, and size() then reports 10.5.
    QImage img(qMax(1, qRound(points.width() * scale)), qMax(1, qRound(points.height() * scale)),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(colour);
    return Image(std::move(img), scale);
}

}  // namespace kit::ui
