/*
 * Loads pictures within a pixel limit and reads the bar codes in them. Each scan first flattens
 * the picture to tightly packed grey bytes, lends these to a ZBar image and copies the symbols
 * out. Two ZBar scanners share one choice of symbologies: the binary one is made with the decoder,
 * the text one only when a first symbol turns out not to be UTF-8. That second path scans the
 * picture again and sends the result through the Shift-JIS round trip.
 */
#include "QMXMobileBank/Share/ZBarSDK/ZBarImageDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <zbar.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Owns one ZBar scanner handle. The handle stays null when creation fails, and scan then answers
// with an empty list.
struct ZBarImageDecoder::Scanner {
    Scanner(Symbologies symbologies, bool binary) : scanner(zbar::zbar_image_scanner_create())
    {
        if (!scanner)
            return;
        switch (symbologies) {
        case Symbologies::ZBarDefaults:
            break;
        case Symbologies::AllButInterleaved2of5:
            zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_I25, zbar::ZBAR_CFG_ENABLE, 0);
            break;
        case Symbologies::QRCodeOnly:
            // ZBAR_NONE addresses all symbologies at once, so this must come before QR is enabled;
            // in the reverse order QR would be switched off too.
            zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
            zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
            break;
        }
        if (binary)
            zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
    }
    ~Scanner()
    {
        if (scanner)
            zbar::zbar_image_scanner_destroy(scanner);
    }
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    zbar::zbar_image_scanner_t* scanner;
};

namespace {

// The picture in 8-bit grey, laid over white inside a white border, row after
// row without padding (ZBar's Y800). Empty when the picture is unusable.
std::vector<uint8_t> greyOverWhite(const QImage& image, int& width, int& height)
{
    QImage source = image;
    // With a ratio of 2 the painter would draw the picture at half its width and height, while the
    // canvas below is measured in real pixels.
    source.setDevicePixelRatio(1);
    int w = source.width();
    int h = source.height();
    const qint64 pixels = qint64(w) * h;
    if (pixels > ZBarImageDecoder::kMaxScanPixels) {
        // The square root spreads the reduction over both sides: 8000 x 6000 is 48 million pixels,
        // so the factor is about 0.707 and the result 5656 x 4242, just under 24 million.
        const double factor = std::sqrt(double(ZBarImageDecoder::kMaxScanPixels) / double(pixels));
        w = std::max(1, int(w * factor));
        h = std::max(1, int(h * factor));
    }
    // A code is no wider than the short side, so its quiet zone is measured
    // on that side: a long thin strip must not grow a border of its length.
    const int border = std::max(8, std::min(w, h) / 20);
    // The border can outweigh the picture: a 3,000,000 x 1 strip needs no scaling, but its border
    // of 8 makes it 3,000,016 x 17, about 51 million pixels, over the limit of 48 million.
    if ((qint64(w) + 2 * border) * (qint64(h) + 2 * border) > 2 * ZBarImageDecoder::kMaxScanPixels)
        return {};  // a sliver that no scaling brings within bounds
    if (w != source.width() || h != source.height()) {
        source = source.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (source.isNull())
            return {};
    }
    QImage canvas(source.width() + 2 * border, source.height() + 2 * border, QImage::Format_RGB32);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::white);
    {
        // The painter must end before the canvas is converted, hence the scope of its own.
        QPainter painter(&canvas);
        painter.drawImage(QPoint(border, border), source);
    }
    const QImage grey = canvas.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return {};
    width = grey.width();
    height = grey.height();
    std::vector<uint8_t> data(size_t(width) * size_t(height));
    // QImage pads each line to a multiple of four bytes, so a width of 101 takes 104. Copying the
    // whole block at once would shift every following row.
    for (int y = 0; y < height; ++y)
        std::copy_n(grey.constScanLine(y), width, data.begin() + ptrdiff_t(y) * width);
    return data;
}

}  // namespace

ZBarImageDecoder::ZBarImageDecoder(Symbologies symbologies)
    : binary_(std::make_unique<Scanner>(symbologies, true)), symbologies_(symbologies)
{
}

ZBarImageDecoder::~ZBarImageDecoder() = default;

QList<ZBarImageDecoder::Symbol> ZBarImageDecoder::scan(Scanner& scanner, const QImage& image)
{
    if (!scanner.scanner || image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    int width = 0;
    int height = 0;
    std::vector<uint8_t> grey = greyOverWhite(image, width, height);
    if (grey.empty())
        return {};
    std::unique_ptr<zbar::zbar_image_t, decltype(&zbar::zbar_image_destroy)> zimage(zbar::zbar_image_create(),
                                                                                     &zbar::zbar_image_destroy);
    if (!zimage)
        return {};
    zbar::zbar_image_set_format(zimage.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(zimage.get(), unsigned(width), unsigned(height));
    // No cleanup handler is passed because ZBar only borrows the buffer. The vector is declared
    // before zimage and therefore outlives it.
    zbar::zbar_image_set_data(zimage.get(), grey.data(), grey.size(), nullptr);
    QList<Symbol> symbols;
    if (zbar::zbar_scan_image(scanner.scanner, zimage.get()) <= 0)
        return symbols;
    // The symbols belong to the ZBar image, so names and bytes are copied before it is destroyed.
    // The explicit length keeps zero bytes inside the data.
    for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(zimage.get()); s;
         s = zbar::zbar_symbol_next(s)) {
        const char* data = zbar::zbar_symbol_get_data(s);
        const unsigned length = zbar::zbar_symbol_get_data_length(s);
        symbols.append({QString::fromLatin1(zbar::zbar_get_symbol_name(zbar::zbar_symbol_get_type(s))),
                        data ? QByteArray(data, qsizetype(length)) : QByteArray()});
    }
    return symbols;
}

QList<ZBarImageDecoder::Symbol> ZBarImageDecoder::scanImage(const QImage& image)
{
    return scan(*binary_, image);
}

// Returns at once when the raw bytes are UTF-8. The other path needs a second full scan, because
// ZBar converts the characters while it decodes.
std::optional<QString> ZBarImageDecoder::firstSymbolText(const QImage& image)
{
    const QList<Symbol> symbols = scan(*binary_, image);
    if (symbols.isEmpty())
        return std::nullopt;
    if (std::optional<QString> text = utf8Text(symbols.first().data))
        return text;
    // Not UTF-8: ZBar's own character-set guess, then the repair.
    if (!text_)
        text_ = std::make_unique<Scanner>(symbologies_, false);
    const QList<Symbol> guessed = scan(*text_, image);
    if (guessed.isEmpty())
        return std::nullopt;
    const std::optional<QString> text = utf8Text(guessed.first().data);
    if (!text)
        return std::nullopt;
    return repairText(*text);
}

std::optional<QString> ZBarImageDecoder::utf8Text(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error; otherwise the decoder would hold it
    // back for a next call.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    // The decoding happens in the assignment to QString above, so the error state means nothing
    // before it.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Undoes a reading of UTF-8 bytes as Shift-JIS: the half-width katakana U+FF83 U+FF69 become the
// bytes C3 A9, which read as UTF-8 are "é".
std::optional<QString> ZBarImageDecoder::repairText(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("Shift_JIS", &status), &ucnv_close);
    if (U_FAILURE(status) || !converter)
        return text;
    // Stop at the first character Shift-JIS cannot hold instead of substituting.
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return text;
    // Room for the worst case plus ICU's reserve of ten characters: three UTF-16 units at two
    // bytes each give 26 bytes. An empty text therefore still gets a buffer.
    const int32_t capacity = UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(converter.get()));
    QByteArray bytes(capacity, Qt::Uninitialized);
    const int32_t length = ucnv_fromUChars(converter.get(), bytes.data(), capacity,
                                           reinterpret_cast<const UChar*>(text.constData()), int32_t(text.size()),
                                           &status);
    if (U_FAILURE(status))
        return text;  // not representable in Shift-JIS: left alone
    // Everything past the written length is uninitialized memory and must go before the search for
    // a zero.
    bytes.truncate(length);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return utf8Text(bytes);
}

namespace {

QImage readBounded(QImageReader& reader)
{
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The size comes from the picture's header, before any pixels are decoded, so an oversized
    // picture costs no pixel memory: 8000 x 6000 passes, 10000 x 6000 does not. A format that
    // cannot tell its size is refused as well.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > ZBarImageDecoder::kMaxFilePixels)
        return {};
    return reader.read();
}

}  // namespace

QImage ZBarImageDecoder::loadImage(const QString& path)
{
    QImageReader reader(path);
    return readBounded(reader);
}

QImage ZBarImageDecoder::loadImageData(const QByteArray& data)
{
    // Declared before the reader, which does not own its device and needs it open until the read
    // is done.
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    return readBounded(reader);
}
