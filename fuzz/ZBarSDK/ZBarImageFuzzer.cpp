// Hostile pictures into the decoder: picture files, raw grey frames, and the
// text repair of whatever bytes come out.
#include "QMXMobileBank/Share/ZBarSDK/ZBarImageDecoder.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    ZBarImageDecoder decoder(data[0] & 1 ? ZBarImageDecoder::Symbologies::QRCodeOnly
                                         : ZBarImageDecoder::Symbologies::AllButInterleaved2of5);
    QImage image;
    if (data[0] & 2) {
        // A grey frame of the given width, as many whole rows as the bytes hold.
        const int width = 1 + ((data[1] << 8 | data[2]) % 512);
        const int height = int(body.size() / width);
        if (height > 0) {
            image = QImage(width, height, QImage::Format_Grayscale8);
            for (int y = 0; y < height; ++y)
                std::memcpy(image.scanLine(y), body.constData() + qsizetype(y) * width, size_t(width));
        }
    } else {
        image = ZBarImageDecoder::loadImageData(body);
    }
    (void)decoder.firstSymbolText(image);
    if (std::optional<QString> text = ZBarImageDecoder::utf8Text(body))
        (void)ZBarImageDecoder::repairText(*text);
    return 0;
}
