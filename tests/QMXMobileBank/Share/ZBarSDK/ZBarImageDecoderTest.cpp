/*
 * Tests ZBarImageDecoder from picture to text. Most pictures come from CreatQRImageModel, often
 * written to a PNG and loaded again, while others are drawn by hand, damaged, huge or very thin.
 * scanImage returns the symbols with their raw bytes, and firstSymbolText turns the bytes into
 * text: valid UTF-8 is taken as it stands, other data go through repairText. Input that cannot be
 * read has to end as a null picture, an empty list or nullopt.
 */
#include "QMXMobileBank/Share/ZBarSDK/CreatQRImageModel.h"
#include "QMXMobileBank/Share/ZBarSDK/ZBarImageDecoder.h"

#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <qrencode.h>

#include <memory>

namespace {

using Symbologies = ZBarImageDecoder::Symbologies;

QString nameCardText()
{
    // 128 bytes give 172 Base64 characters, as an enciphered name does.
    QByteArray cipher;
    for (int i = 0; i < 128; ++i)
        cipher.append(char((i * 73 + 11) & 0xFF));
    const QString base64 = QString::fromLatin1(cipher.toBase64());
    EXPECT_EQ(base64.size(), 172);
    return "true " + base64 + QString::fromUtf8(" 请到链接地址下载 ") + "https://www.bank.example/download";
}

QString fiveHundredBytes()
{
    QString text = QString::fromUtf8("收款人:张三 账号:6222020200112233445 金额:50.00元 ");
    int i = 0;
    // The prefix is shorter than 500 bytes and each letter adds one byte, so the loop stops at
    // exactly 500. Counting characters would be wrong, as the Chinese ones take three bytes each.
    while (text.toUtf8().size() < 500)
        text.append(QChar(u'a' + (i++ % 26)));
    EXPECT_EQ(text.toUtf8().size(), 500);
    return text;
}

// A picture made by the maker, written as a PNG and read back from the file.
class RoundTrip : public ::testing::Test {
protected:
    // PNG is lossless and keeps the alpha channel, so the decoder gets the maker's pixels
    // unchanged. A second call with the same name overwrites the first file.
    QImage throughFile(const QImage& image, const QString& name = "code.png")
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return ZBarImageDecoder::loadImage(path);
    }

    QTemporaryDir dir;
    ZBarImageDecoder decoder{Symbologies::QRCodeOnly};
};

struct TextCase {
    // Becomes the end of the test's name, so it may hold only letters and digits and must be
    // unique in the list.
    const char* name;
    QString text;
};

// RoundTrip is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class RoundTripTexts : public RoundTrip, public ::testing::WithParamInterface<TextCase> {};

TEST_P(RoundTripTexts, PlainCodeGivesTheTextBack)
{
    QRImageDO data;
    data.setQrServiceId(GetParam().text);
    CreatQRImageModel maker(data);
    maker.creatDefaultQRimage();
    ASSERT_FALSE(maker.qrImageDefault().isNull());
    EXPECT_EQ(decoder.firstSymbolText(throughFile(maker.qrImageDefault())), GetParam().text);
}

// The amount logo hides 50 x 50 of 250 x 250 pixels, 4 percent of the picture, which the error
// correction of level H has to make up for.
TEST_P(RoundTripTexts, AmountLogoCodesGiveTheTextBack)
{
    // The name card's bank logo and the cash order's logo, each with the amount on it.
    for (bool cashOrder : {false, true}) {
        QRImageDO data;
        data.setQrServiceId(GetParam().text);
        data.setQrAmount(QString("1234.56"));
        CreatQRImageModel maker(data);
        if (cashOrder)
            maker.creatCustomQRimageWithUsingStatus();
        else
            maker.creatCustomQRimage();
        ASSERT_FALSE(maker.qrCustomImage().isNull());
        // When a logo resource is missing the maker returns the bare code, which would be read
        // back just as well and prove nothing about the logo.
        ASSERT_NE(maker.qrCustomImage(), maker.qrImageDefault());  // the logo is in
        EXPECT_EQ(decoder.firstSymbolText(throughFile(maker.qrCustomImage())), GetParam().text)
            << (cashOrder ? "cash order" : "name card");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RoundTripTexts,
    ::testing::Values(TextCase{"Ascii", "quvbank|PAY|0001|50.00"}, TextCase{"Short", "ABC"},
                      TextCase{"Chinese", QString::fromUtf8("中文")},
                      // ZBar's own character-set guess reads this one as Shift-JIS mojibake.
                      TextCase{"Mixed", QString::fromUtf8("hello 世界 test 123")},
                      TextCase{"NameCard", nameCardText()}, TextCase{"FiveHundredBytes", fiveHundredBytes()}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(RoundTrip, AllSymbologiesButI25AndDefaultsReadQRToo)
{
    QRImageDO data;
    data.setQrServiceId("http://bank.example/a b");
    CreatQRImageModel maker(data);
    maker.creatDefaultQRimage();
    for (Symbologies s : {Symbologies::ZBarDefaults, Symbologies::AllButInterleaved2of5}) {
        ZBarImageDecoder other(s);
        // Scanned straight from memory, without a file. The code must be reported once only, with
        // its bytes unconverted.
        const QList<ZBarImageDecoder::Symbol> symbols = other.scanImage(maker.qrImageDefault());
        ASSERT_EQ(symbols.size(), 1);
        EXPECT_EQ(symbols.first().type, "QR-Code");
        EXPECT_EQ(symbols.first().data, QByteArray("http://bank.example/a b"));
    }
}

// Interleaved 2 of 5, drawn by hand: bars carry the first digit of each pair,
// spaces the second; narrow 3 px, wide 9 px.
QImage interleaved2of5(const char* digits)
{
    // Each digit has five elements, two of them wide, so every digit takes the same width.
    static const char* const kPatterns[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                              "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    QList<int> widths = {3, 3, 3, 3};  // start: bar, space, bar, space
    // Digits are taken in pairs and their elements alternate. For "12", wnnnw and nwnnw give the
    // widths 9 3, 3 9, 3 3, 3 3, 9 9. The text must hold digits only, since each character is an
    // index, and an odd last digit is left out.
    for (const char* p = digits; p[0] && p[1]; p += 2) {
        for (int k = 0; k < 5; ++k) {
            widths.append(kPatterns[p[0] - '0'][k] == 'w' ? 9 : 3);
            widths.append(kPatterns[p[1] - '0'][k] == 'w' ? 9 : 3);
        }
    }
    widths.append({9, 3, 3});  // stop: wide bar, space, bar
    // 60 is the blank 30 px on each side. Ten digits give 60 + 12 + 5 * 54 + 15 = 357 px.
    int total = 60;
    for (int w : widths)
        total += w;
    QImage image(total, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    int x = 30;
    for (int i = 0; i < widths.size(); ++i) {
        // Even positions are bars. The start has four elements and each pair ten, so every pair
        // and the stop begin with a bar again.
        if (i % 2 == 0)
            painter.fillRect(x, 10, widths[i], 60, Qt::black);
        x += widths[i];
    }
    painter.end();
    return image;
}

TEST(Symbologies, EachReaderReadsWhatItIsSetFor)
{
    // One barcode for three readers: the defaults read it as I2/5, and the other two must give
    // nothing although the bars are clear. firstSymbolText is thus not limited to QR codes.
    const QImage barcode = interleaved2of5("1234567890");
    ZBarImageDecoder defaults(Symbologies::ZBarDefaults);
    const QList<ZBarImageDecoder::Symbol> found = defaults.scanImage(barcode);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().type, "I2/5");
    EXPECT_EQ(defaults.firstSymbolText(barcode), QString("1234567890"));
    ZBarImageDecoder noI25(Symbologies::AllButInterleaved2of5);
    EXPECT_EQ(noI25.firstSymbolText(barcode), std::nullopt);
    ZBarImageDecoder qrOnly(Symbologies::QRCodeOnly);
    EXPECT_EQ(qrOnly.firstSymbolText(barcode), std::nullopt);
}

TEST_F(RoundTrip, TransparentGroundIsReadAsWhite)
{
    // Light modules and margins fully transparent: black as stored (0,0,0,0).
    QRImageDO data;
    data.setQrServiceId("transparent");
    CreatQRImageModel maker(data);
    maker.creatDefaultQRimage();
    // ARGB32 stores the plain colour with its alpha, so opaque white can be compared and replaced
    // word by word. The opaque white modules become 0, and a reader that ignored alpha would then
    // see them as black as the dark ones.
    QImage image = maker.qrImageDefault().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == 0xFFFFFFFFu)
                line[x] = 0;
    }
    EXPECT_EQ(decoder.firstSymbolText(throughFile(image)), QString("transparent"));
}

TEST_F(RoundTrip, CodeDrawnToTheEdgeIsRead)
{
    // 600 bytes give version 27: 125 modules of 2 px fill 250 px without margin.
    const QString text(600, QChar('q'));
    QRImageDO data;
    data.setQrServiceId(text);
    CreatQRImageModel maker(data);
    maker.creatDefaultQRimage();
    // A dark corner pixel confirms that the picture itself has no quiet zone, so the decoder has
    // to read the code without one.
    EXPECT_EQ(maker.qrImageDefault().pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(decoder.firstSymbolText(maker.qrImageDefault()), text);
}

TEST_F(RoundTrip, PictureAboveTheScanBoundIsScaledDownAndRead)
{
    QRImageDO data;
    data.setQrServiceId("quvbank|PAY|0001|50.00");
    CreatQRImageModel maker(data);
    maker.creatDefaultQRimage();
    // 25 million pixels, and the next line makes sure that this is really above the bound;
    // otherwise the test would pass without any scaling down.
    QImage big(5000, 5000, QImage::Format_Grayscale8);
    ASSERT_GT(qint64(big.width()) * big.height(), ZBarImageDecoder::kMaxScanPixels);
    big.fill(200);
    QPainter painter(&big);
    // The 250 px code is enlarged 16 times. Its transparent margin lets the grey ground show
    // through, so the code is surrounded by 200 and not by white.
    painter.drawImage(QRect(500, 500, 4000, 4000), maker.qrImageDefault());
    painter.end();
    EXPECT_EQ(decoder.firstSymbolText(big), QString("quvbank|PAY|0001|50.00"));
}

long peakKilobytes()
{
    // The peak resident size of the process, which Linux gives in kilobytes. It never falls, so a
    // difference of two readings is the growth beyond the earlier peak.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(RoundTrip, LongThinPictureIsReadWithinBoundedMemory)
{
    QRImageDO data;
    data.setQrServiceId("quvbank|PAY|0001|50.00");
    CreatQRImageModel maker(data);
    maker.creatDefaultQRimage();
    // 10 million pixels at one byte each. A border of a tenth of the long side, for example, would
    // add 4000 px all round and make a canvas of 8250 x 48000, or 396 million pixels.
    QImage strip(250, 40000, QImage::Format_Grayscale8);
    strip.fill(255);
    QPainter painter(&strip);
    painter.drawImage(QPoint(0, 20000), maker.qrImageDefault());
    painter.end();
    // Taken after the strip is painted, so its own memory is not part of the measured growth.
    const long before = peakKilobytes();
    EXPECT_EQ(decoder.firstSymbolText(strip), QString("quvbank|PAY|0001|50.00"));
    // The white border around the picture follows its short side, not its length.
    EXPECT_LT(peakKilobytes() - before, 250L * 1024);
}

TEST_F(RoundTrip, SliverPictureGivesNoneWithoutHugeCanvas)
{
    QImage sliver(1, 3'000'000, QImage::Format_Grayscale8);
    ASSERT_FALSE(sliver.isNull());
    // At 3 million pixels the sliver stays below the scan bound, so the scaling for big pictures
    // is not what keeps its canvas small. The wide picture below tries the same with the sides
    // swapped.
    ASSERT_LT(qint64(sliver.width()) * sliver.height(), ZBarImageDecoder::kMaxScanPixels);
    sliver.fill(0);
    EXPECT_EQ(decoder.firstSymbolText(sliver), std::nullopt);
    QImage wide(3'000'000, 1, QImage::Format_Grayscale8);
    ASSERT_FALSE(wide.isNull());
    wide.fill(0);
    EXPECT_TRUE(decoder.scanImage(wide).isEmpty());
}

TEST_F(RoundTrip, PictureWithoutCodeGivesNone)
{
    QImage image(250, 250, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A square and an ellipse give the scanner real edges to follow, but no finder patterns.
    painter.fillRect(40, 40, 60, 60, Qt::black);
    painter.drawEllipse(120, 120, 80, 50);
    painter.end();
    EXPECT_EQ(decoder.firstSymbolText(throughFile(image)), std::nullopt);
    // A null picture, as loadImage returns on failure, is valid input and gives no symbol.
    EXPECT_EQ(decoder.firstSymbolText(QImage()), std::nullopt);
    EXPECT_TRUE(decoder.scanImage(QImage()).isEmpty());
}

TEST_F(RoundTrip, NoisePictureGivesNone)
{
    // The fixed seed makes the same noise on every run, so a chance reading could not come and go.
    QRandomGenerator random(12345);
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    EXPECT_EQ(decoder.firstSymbolText(throughFile(image)), std::nullopt);
}

TEST_F(RoundTrip, DamagedFilesGiveNone)
{
    QRImageDO data;
    data.setQrServiceId("quvbank|PAY|0001|50.00");
    CreatQRImageModel maker(data);
    maker.creatDefaultQRimage();
    const QString good = dir.filePath("good.png");
    ASSERT_TRUE(maker.qrImageDefault().save(good, "PNG"));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    file.close();

    QRandomGenerator random(99);
    QByteArray noise(4096, Qt::Uninitialized);
    for (char& c : noise)
        c = char(random.bounded(256));
    // The signature and the IHDR chunk take 33 bytes, so 64 bytes keep the picture's size readable
    // and the damage is met only later. The same holds for the 40 bytes of header.png.
    QByteArray noisyBody = png.left(64) + noise;  // a PNG header over garbage

    const std::pair<const char*, QByteArray> files[] = {
        {"half.png", png.left(png.size() / 2)},
        {"header.png", png.left(40)},
        {"noise.png", noise},
        {"noisybody.png", noisyBody},
        {"empty.png", QByteArray()},
    };
    for (const auto& [name, bytes] : files) {
        const QString path = dir.filePath(name);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing writes out the buffered bytes, so that loadImage reads the whole file.
        out.close();
        EXPECT_EQ(decoder.firstSymbolText(ZBarImageDecoder::loadImage(path)), std::nullopt) << name;
        // The same bytes go through both ways in, from a file and from memory.
        EXPECT_EQ(decoder.firstSymbolText(ZBarImageDecoder::loadImageData(bytes)), std::nullopt) << name;
    }
    EXPECT_TRUE(ZBarImageDecoder::loadImage(dir.filePath("absent.png")).isNull());
    // The undamaged bytes are still read, so the results above come from the damage and not from
    // the way of loading.
    EXPECT_EQ(decoder.firstSymbolText(ZBarImageDecoder::loadImageData(png)), QString("quvbank|PAY|0001|50.00"));
}

TEST(ZBarImageDecoderFile, OversizedPictureIsRefusedBeforeDecoding)
{
    // A valid PNG header that claims 10000 x 10000 pixels.
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.png");
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::white);
    ASSERT_TRUE(small.save(path, "PNG"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // IHDR width and height at offsets 16 and 20 (big-endian).
    for (int offset : {16, 20}) {
        bytes[offset] = 0;
        bytes[offset + 1] = 0;
        bytes[offset + 2] = char(0x27);
        bytes[offset + 3] = char(0x10);
    }
    // The chunk's CRC-32 over type and data (bytes 12..28), so that only the size is wrong.
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(bytes[i]);
        // One bit at a time, lowest first: the inner bracket is all ones when the low bit is set
        // and zero otherwise, so the polynomial is applied only for a set bit.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    // The sum is stored right after the chunk data, at offsets 29 to 32, highest byte first: k = 0
    // shifts by 24, k = 3 by 0.
    for (int k = 0; k < 4; ++k)
        bytes[29 + k] = char(crc >> (24 - 8 * k));
    // readAll left the position at the end, and writing there would append. From 0 the bytes
    // replace the old ones exactly, as their number is unchanged.
    file.seek(0);
    file.write(bytes);
    file.close();
    EXPECT_TRUE(ZBarImageDecoder::loadImage(path).isNull());
}

// ---- Raw bytes first, the repair only for data that are not UTF-8 ----

QImage codeOfBytes(const QByteArray& bytes)
{
    // Takes bytes with an explicit length, so the content need not be valid text, which a QString
    // route could not carry. If encoding fails the result is a null picture.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_H),
        &QRcode_free);
    return code ? CreatQRImageModel::renderModules(code->data, code->width, 250) : QImage();
}

TEST(ZBarImageDecoderText, ValidUtf8IsTakenAsItStands)
{
    // The repair alone would turn "中文" (representable in Shift-JIS) into none.
    EXPECT_EQ(ZBarImageDecoder::repairText(QString::fromUtf8("中文")), std::nullopt);
    ZBarImageDecoder decoder;
    // The six bytes are valid UTF-8, so firstSymbolText must return them without the repair, which
    // would lose them.
    EXPECT_EQ(decoder.firstSymbolText(codeOfBytes(QByteArray("\xE4\xB8\xAD\xE6\x96\x87"))), QString::fromUtf8("中文"));
}

TEST(ZBarImageDecoderText, ShiftJisDataGoThroughTheRepair)
{
    ZBarImageDecoder decoder;
    // "日本" in Shift-JIS: ZBar reads it as such, the repair then finds no UTF-8.
    EXPECT_EQ(decoder.firstSymbolText(codeOfBytes(QByteArray("\x93\xFA\x96\x7B"))), std::nullopt);
    // The scan itself succeeds and keeps the four bytes, so the missing text above comes from the
    // conversion and not from an unread code.
    const QList<ZBarImageDecoder::Symbol> raw = decoder.scanImage(codeOfBytes(QByteArray("\x93\xFA\x96\x7B")));
    ASSERT_EQ(raw.size(), 1);
    EXPECT_EQ(raw.first().data, QByteArray("\x93\xFA\x96\x7B"));
}

struct RepairCase {
    const char* name;
    QString text;
    // nullopt means that the repair finds no text; a result equal to the input means that the text
    // was left alone.
    std::optional<QString> result;
};

class Repair : public ::testing::TestWithParam<RepairCase> {};

// The text is turned into Shift-JIS bytes and these are read as UTF-8. "荳也阜" gives E4 B8 96 E7 95
// 8C, which is UTF-8 for "世界". "日本" gives 93 FA 96 7B, and 93 cannot begin a UTF-8 character, so
// the result is none. A text that Shift-JIS cannot hold comes back unchanged.
TEST_P(Repair, FollowsTheShiftJisRule)
{
    EXPECT_EQ(ZBarImageDecoder::repairText(GetParam().text), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Repair,
    ::testing::Values(
        RepairCase{"AsciiUnchanged", "quvbank|PAY 0001 ~!@#$%^&*()_+{}", QString("quvbank|PAY 0001 ~!@#$%^&*()_+{}")},
        RepairCase{"Empty", "", QString("")},
        // Simplified characters outside Shift-JIS leave the text alone.
        RepairCase{"NotInShiftJis", QString::fromUtf8("请到链接地址下载"), QString::fromUtf8("请到链接地址下载")},
        // Kanji and kana that Shift-JIS holds give bytes that are no UTF-8.
        RepairCase{"KanjiGiveNone", QString::fromUtf8("日本"), std::nullopt},
        // Mojibake of UTF-8 read as Shift-JIS is what the repair undoes.
        RepairCase{"MojibakeRepaired", QString::fromUtf8("荳也阜"), QString::fromUtf8("世界")}),
    [](const ::testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

struct Utf8Case {
    const char* name;
    QByteArray bytes;
    std::optional<QString> text;
};

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

// One bad sequence makes the whole result nullopt; no replacement character is put in. That is how
// firstSymbolText can tell data that are not UTF-8.
TEST_P(Utf8, StrictDecoding)
{
    EXPECT_EQ(ZBarImageDecoder::utf8Text(GetParam().bytes), GetParam().text);
}

// C0 AF spells '/' in two bytes where one is enough, ED A0 80 stands for the surrogate U+D800, and
// E9 announces two more bytes that do not follow. A leading byte order mark is valid and stays in
// the text as U+FEFF.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8,
    ::testing::Values(Utf8Case{"Ascii", "abc", QString("abc")}, Utf8Case{"Empty", "", QString("")},
                      Utf8Case{"Chinese", "\xE4\xB8\xAD", QString::fromUtf8("中")},
                      Utf8Case{"BomKept", "\xEF\xBB\xBFx", QString(QChar(0xFEFF)) + "x"},
                      Utf8Case{"Truncated", "\xE4\xB8", std::nullopt},
                      Utf8Case{"Overlong", "\xC0\xAF", std::nullopt},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", std::nullopt},
                      Utf8Case{"Latin1", "caf\xE9", std::nullopt}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

}  // namespace
