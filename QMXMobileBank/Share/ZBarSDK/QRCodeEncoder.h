#pragma once

#include <QImage>
#include <QString>

#include <qrencode.h>

class QPainter;

// Plain QR pictures over libqrencode: level L, byte mode, case-sensitive,
// dark modules in black on a transparent ground with a 3-module quiet zone.
class QRCodeEncoder {
public:
    // size × size pixels (size truncated, at most 4096); null for an empty text, a text
    // holding a zero character, a text too long for any version, or a bad size.
    static QImage qrImageForString(const QString& string, double imageSize);

    // Fills the dark modules of the symbol, module edge size / (width + 6).
    static void drawQRCode(const QRcode& code, QPainter& context, double size);
};
