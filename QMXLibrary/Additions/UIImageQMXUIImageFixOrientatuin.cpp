/*
 * Decodes image bytes as they are stored, records how they must be turned, and turns them in a
 * separate step. read() maps Qt's transformation to an orientation, and fixOrientation() applies
 * the matching mirror and rotation. The two switches must stay in step: a case changed in one
 * needs the same change in the other.
 */
#include "QMXLibrary/Additions/UIImageQMXUIImageFixOrientatuin.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>

namespace {
// 67,108,864 pixels: 10000 x 6000 passes, 10000 x 7000 is refused.
constexpr qint64 kMaxPixels = 8192LL * 8192LL;

using Orientation = UIImageQMXUIImageFixOrientatuin::Orientation;

Orientation fromTransformation(QImageIOHandler::Transformations t)
{
    // Qt's type is a set of flags, so the combined value is compared as a number. No
    // transformation falls to the default, Up.
    switch (static_cast<int>(t)) {
    case QImageIOHandler::TransformationMirror: return Orientation::UpMirrored;
    case QImageIOHandler::TransformationRotate180: return Orientation::Down;
    case QImageIOHandler::TransformationFlip: return Orientation::DownMirrored;
    case QImageIOHandler::TransformationFlipAndRotate90: return Orientation::LeftMirrored;
    case QImageIOHandler::TransformationRotate90: return Orientation::Right;
    case QImageIOHandler::TransformationMirrorAndRotate90: return Orientation::RightMirrored;
    case QImageIOHandler::TransformationRotate270: return Orientation::Left;
    default: return Orientation::Up;
    }
}
}  // namespace

std::optional<UIImageQMXUIImageFixOrientatuin::OrientedImage> UIImageQMXUIImageFixOrientatuin::read(
    const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    // With automatic turning on, the pixels would arrive upright while the orientation still asked
    // for a turn, and fixOrientation() would turn them twice.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    // The reported size is checked before the pixels are decoded, so an oversized image costs no
    // bitmap. The cast keeps the product from overflowing int.
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > kMaxPixels)
        return std::nullopt;
    OrientedImage out;
    out.orientation = fromTransformation(reader.transformation());
    out.pixels = reader.read();
    if (out.pixels.isNull())
        return std::nullopt;
    return out;
}

QImage UIImageQMXUIImageFixOrientatuin::fixOrientation(const OrientedImage& image)
{
    const QImage& p = image.pixels;
    switch (image.orientation) {
    case Orientation::Up: return p;
    case Orientation::UpMirrored: return p.mirrored(true, false);
    case Orientation::Down: return p.transformed(QTransform().rotate(180));
    case Orientation::DownMirrored: return p.mirrored(false, true);
    // Quarter turns are clockwise and swap the sides: 400 x 300 pixels become 300 x 400.
    case Orientation::Right: return p.transformed(QTransform().rotate(90));
    case Orientation::Left: return p.transformed(QTransform().rotate(270));
    // The order matters: mirroring after the quarter turn instead would give the result of the
    // RightMirrored case.
    case Orientation::LeftMirrored: return p.mirrored(false, true).transformed(QTransform().rotate(90));
    case Orientation::RightMirrored: return p.mirrored(true, false).transformed(QTransform().rotate(90));
    }
    // Reached only by a value outside the enumeration, which is treated as upright.
    return p;
}
