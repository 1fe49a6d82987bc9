#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Reads bar codes out of pictures with ZBar, for the scanners' album and
// camera paths. Pictures are laid over white inside a white border first:
// transparent margins would read as black, and a code drawn to the edge has
// no quiet zone. Symbol data are read as raw bytes and taken as UTF-8 when
// they are valid UTF-8; only other data go through ZBar's own character-set
// guess and the Shift-JIS repair. One thread at a time per decoder.
class ZBarImageDecoder {
public:
    enum class Symbologies {
        ZBarDefaults,            // what a new ZBar scanner reads
        AllButInterleaved2of5,   // the ZBar reader screens
        QRCodeOnly,              // the camera screens' album path
    };

    struct Symbol {
        QString type;     // ZBar's name of the symbology ("QR-Code", "EAN-13", ...)
        QByteArray data;  // the raw bytes
    };

    explicit ZBarImageDecoder(Symbologies symbologies = Symbologies::ZBarDefaults);
    ~ZBarImageDecoder();
    ZBarImageDecoder(const ZBarImageDecoder&) = delete;
    ZBarImageDecoder& operator=(const ZBarImageDecoder&) = delete;

    // Every symbol found, in ZBar's order; empty for a null picture or when
    // nothing is found.
    QList<Symbol> scanImage(const QImage& image);

    // The first symbol's text, or none (no symbol, or data the repair rejects).
    std::optional<QString> firstSymbolText(const QImage& image);

    // The Shift-JIS repair: a text that Shift-JIS can represent is replaced by
    // its Shift-JIS bytes (up to the first zero) read as UTF-8, none when they
    // are not valid UTF-8; any other text stays as it is.
    static std::optional<QString> repairText(const QString& text);

    // Strict UTF-8 (a leading byte-order mark is kept as a character); none
    // when the bytes are not valid UTF-8.
    static std::optional<QString> utf8Text(const QByteArray& bytes);

    // A picture file, refused (null) when it is not a picture, is damaged, or
    // is larger than kMaxFilePixels.
    static QImage loadImage(const QString& path);
    // The same for a picture file's bytes.
    static QImage loadImageData(const QByteArray& data);

    // Pictures larger than this are scaled down before scanning.
    static constexpr qint64 kMaxScanPixels = 24'000'000;
    static constexpr qint64 kMaxFilePixels = 50'000'000;

private:
    struct Scanner;
    QList<Symbol> scan(Scanner& scanner, const QImage& image);

    std::unique_ptr<Scanner> binary_;
    std::unique_ptr<Scanner> text_;
    Symbologies symbologies_;
};
