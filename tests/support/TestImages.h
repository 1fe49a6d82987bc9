#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace qmxtest {

// Encoded pictures for tests that serve or store images.
class TestImages {
public:
    // A PNG of one colour.
    static QByteArray png(int width, int height, const QColor& colour = Qt::blue)
    {
        QImage img(width, height, QImage::Format_ARGB32);
        img.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        return bytes;
    }
};

}  // namespace qmxtest
