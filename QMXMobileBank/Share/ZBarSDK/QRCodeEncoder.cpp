/*
 * Turns a text into a square QR picture: the UTF-8 bytes go to libqrencode, and drawQRCode paints
 * the resulting module matrix on a transparent canvas. Each failure on the way gives a null image.
 */
#include "QMXMobileBank/Share/ZBarSDK/QRCodeEncoder.h"

#include <QPainter>
#include <QPainterPath>

#include <memory>

QImage QRCodeEncoder::qrImageForString(const QString& string, double imageSize)
{
    // 4096 pixels a side (64 MB) is far beyond any screen's code.
    if (string.isEmpty() || !(imageSize >= 1) || imageSize > 4096)
        return {};
    const QByteArray utf8 = string.toUtf8();
    // The encoder reads a C string; a zero would silently cut the text short.
    if (utf8.contains('\0'))
        return {};
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return {};
    const int size = static_cast<int>(imageSize);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawQRCode(*code, painter, size);
    painter.end();
    return image;
}

void QRCodeEncoder::drawQRCode(const QRcode& code, QPainter& context, double size)
{
    if (code.width <= 0 || !code.data)
        return;
    // The six extra modules are three of margin on each side: a 21-module symbol at size 270 gets
    // m = 10 and starts at 30.
    const double m = size / (code.width + 6);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < code.width; ++y) {
        for (int x = 0; x < code.width; ++x) {
            // Only the lowest bit of a module byte means dark; libqrencode keeps other properties
            // in the higher bits.
            if (code.data[y * code.width + x] & 1)
                path.addRect(QRectF((x + 3) * m, (y + 3) * m, m, m));
        }
    }
    // One fill for the whole path keeps antialiased seams from showing between neighbouring
    // modules when m is fractional.
    context.fillPath(path, Qt::black);
}
