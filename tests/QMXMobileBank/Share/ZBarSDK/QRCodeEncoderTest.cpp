/*
 * Checks the plain QR picture of QRCodeEncoder in two ways. One samples the middle of each module
 * and compares it with a level L matrix from libqrencode; the other reads pictures back with
 * ZBarImageDecoder and expects the same text. Refused inputs must give a null picture.
 */
#include "QMXMobileBank/Share/ZBarSDK/QRCodeEncoder.h"
#include "QMXMobileBank/Share/ZBarSDK/ZBarImageDecoder.h"

#include <gtest/gtest.h>
#include <qrencode.h>

#include <cmath>
#include <memory>

namespace {

struct Symbol {
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code{nullptr, &QRcode_free};
};

// Case-sensitive byte encoding at level L with the smallest fitting version. The text goes in as a
// C string, so it would end at the first zero byte.
Symbol levelL(const QString& text)
{
    Symbol s;
    s.code.reset(QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1));
    return s;
}

class PlainQRImage : public ::testing::TestWithParam<int> {};

TEST_P(PlainQRImage, DarkModulesBlackLightModulesAndQuietZoneTransparent)
{
    const int size = GetParam();
    const QString text = "https://bank.example/qr?id=0123456789";
    // The fraction is dropped: a request for 100.7 gives 100 pixels.
    const QImage image = QRCodeEncoder::qrImageForString(text, size + 0.7).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(size, size));
    Symbol ref = levelL(text);
    ASSERT_TRUE(ref.code);
    const int n = ref.code->width;
    // Three quiet modules on each side make n + 6 across, and m may be fractional. For 29 modules
    // at 333 px, m is about 9.51 and column 0 is sampled at floor(3.5 * 9.51) = 33.
    const double m = double(size) / (n + 6);
    // The centre of every module, and of the quiet-zone ring just outside it.
    for (int row = -3; row < n + 3; ++row) {
        for (int col = -3; col < n + 3; ++col) {
            const int x = int(std::floor((col + 3.5) * m));
            const int y = int(std::floor((row + 3.5) * m));
            const bool dark = row >= 0 && col >= 0 && row < n && col < n && (ref.code->data[row * n + col] & 1);
            ASSERT_EQ(image.pixel(x, y), dark ? 0xFF000000u : 0u) << "module " << col << "," << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlainQRImage, ::testing::Values(100, 250, 333));

TEST(PlainQRImageInput, RefusedInputsGiveNothing)
{
    EXPECT_TRUE(QRCodeEncoder::qrImageForString("", 250).isNull());
    EXPECT_TRUE(QRCodeEncoder::qrImageForString("abc", 0).isNull());
    EXPECT_TRUE(QRCodeEncoder::qrImageForString("abc", -5).isNull());
    EXPECT_TRUE(QRCodeEncoder::qrImageForString("abc", std::nan("")).isNull());
    EXPECT_TRUE(QRCodeEncoder::qrImageForString("abc", 4097).isNull());
    // 3000 bytes are more than the 2953 that version 40 holds at level L.
    EXPECT_TRUE(QRCodeEncoder::qrImageForString(QString(3000, QChar('x')), 250).isNull());
    // A zero would cut the C-string encoder's text short.
    EXPECT_TRUE(QRCodeEncoder::qrImageForString(QString::fromUtf8("ab\0cd", 5), 250).isNull());
}

TEST(PlainQRImageInput, CaseIsKept)
{
    // Case-insensitive encoding would put "abc" into alphanumeric mode as "ABC".
    ZBarImageDecoder decoder(ZBarImageDecoder::Symbologies::QRCodeOnly);
    EXPECT_EQ(decoder.firstSymbolText(QRCodeEncoder::qrImageForString("abc Def", 200)), QString("abc Def"));
}

TEST(PlainQRImageInput, ReadsBackOverItsTransparentGround)
{
    ZBarImageDecoder decoder(ZBarImageDecoder::Symbologies::QRCodeOnly);
    const QString text = QString::fromUtf8("账户 6222 0000 1111 2222 张三");
    EXPECT_EQ(decoder.firstSymbolText(QRCodeEncoder::qrImageForString(text, 250)), text);
}

}  // namespace
