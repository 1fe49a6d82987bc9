/*
 * Checks the QR pictures that CreatQRImageModel makes, pixel by pixel. A maker is built from a
 * text and an optional amount; its creat methods fill the bare code and the custom picture, while
 * the combine methods take the code and logo as arguments and return the result. The bare code is
 * compared with a matrix made directly by libqrencode, the compositions with plain coloured
 * squares whose edges are easy to probe, and the text on the logo by looking for red ink. A logo
 * or status picture has to be set before the creat call that draws it.
 */
#include "QMXMobileBank/Share/ZBarSDK/CreatQRImageModel.h"

#include "kit/core/Paths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <qrencode.h>

#include <memory>

namespace {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kGreen = 0xFF00FF00u;
constexpr QRgb kBlue = 0xFF0000FFu;

// The colours used are opaque, so their premultiplied values equal the plain ones and fill can
// store them as they are.
QImage solid(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Premultiplying turns each fully transparent pixel into 0, whatever colour lies under its zero
// alpha, so callers can compare with 0u.
QRgb at(const QImage& image, int x, int y)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(x, y);
}

// An amount of nullopt and an empty one are different inputs: with nullopt combineQrImage returns
// the bare code, with an empty string it still draws the logo.
CreatQRImageModel makerFor(const QString& text, std::optional<QString> amount)
{
    QRImageDO data;
    data.setQrServiceId(text);
    data.setQrAmount(std::move(amount));
    return CreatQRImageModel(data);
}

// ---- The bare code: level H, smallest version, whole-pixel modules ----

struct RenderCase {
    int bytes;
    int version;
};

class BareCodeRendering : public ::testing::TestWithParam<RenderCase> {};

TEST_P(BareCodeRendering, EveryPixelFollowsTheModuleRule)
{
    const RenderCase c = GetParam();
    QString text;
    // Characters run from '!' to 'z', one UTF-8 byte each, so the text has exactly c.bytes bytes.
    // As 37 and 90 share no factor, all 90 characters come up before one repeats: '!', 'F', 'k'
    // and so on.
    for (int i = 0; i < c.bytes; ++i)
        text.append(QChar(u'!' + (i * 37) % 90));
    CreatQRImageModel maker = makerFor(text, std::nullopt);
    maker.creatDefaultQRimage();
    const QImage image = maker.qrImageDefault().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(250, 250));

    // The reference matrix (libqrencode, byte mode, level H, automatic version).
    const QByteArray utf8 = text.toUtf8();
    // The deleter is QRcode_free because the library allocates the code; a null result is caught
    // by the assertion below.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData()), 0, QR_ECLEVEL_H),
        &QRcode_free);
    ASSERT_TRUE(code);
    ASSERT_EQ(code->version, c.version);
    const int n = code->width;
    // Modules are whole pixels and the remainder is split into margins, the odd pixel going to the
    // right and bottom. Version 1 has 21 modules: 250 / 21 = 11 px, 19 px remain, 9 before and 10
    // after.
    const int m = 250 / n;
    const int before = (250 % n) / 2;
    const int after = 250 - before - n * m;
    EXPECT_GE(after, before);
    EXPECT_LE(after - before, 1);

    // Differences are counted and reported once, since a wrong margin would otherwise print
    // thousands of failures.
    int wrong = 0;
    for (int y = 0; y < 250; ++y) {
        for (int x = 0; x < 250; ++x) {
            const int col = (x - before) / m;
            const int row = (y - before) / m;
            // The tests against before are needed because integer division rounds toward zero:
            // with a margin of 9 and 11 px modules, x = 8 gives column 0, not -1.
            const bool inside = x >= before && y >= before && col < n && row < n;
            QRgb expected = 0;  // transparent margin
            if (inside)
                expected = (code->data[row * n + col] & 1) ? kBlack : kWhite;
            if (image.pixel(x, y) != expected)
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "version " << c.version << ", module " << m << " px, margin " << before;
}

// Version 2 and 27 fill the 250 pixels without a margin; 40 has 1-pixel modules.
INSTANTIATE_TEST_SUITE_P(Versions, BareCodeRendering,
                         ::testing::Values(RenderCase{7, 1}, RenderCase{8, 2}, RenderCase{44, 5},
                                           RenderCase{119, 10}, RenderCase{500, 24}, RenderCase{600, 27},
                                           RenderCase{1273, 40}));

// A program that ignores alpha sees the margin's colour: white, not black.
TEST(BareCode, ClearPixelsAreWhiteWithZeroAlpha)
{
    CreatQRImageModel maker = makerFor("1234567", QString("5"));  // version 1: a 9-pixel margin
    maker.setQrUsingStatus(solid(40, 40, kGreen));
    maker.creatCustomQRimageWithUsingStatus();
    // Each creat call replaces the custom picture, so a copy is kept before the next call.
    const QImage status = maker.qrCustomImage();
    maker.creatCustomQRimageNoStr();
    const QImage noText = maker.qrCustomImage();
    maker.creatCustomQRimageForNameCard();
    const QImage nameCard = maker.qrCustomImage();
    maker.creatCustomQRimage();
    const std::pair<const char*, QImage> pictures[] = {
        {"bare", maker.qrImageDefault()}, {"custom", maker.qrCustomImage()}, {"with status", status},
        {"no text", noText}, {"name card", nameCard}};
    for (const auto& [name, picture] : pictures) {
        ASSERT_FALSE(picture.isNull()) << name;
        // ARGB32 keeps the colour beside a zero alpha. A picture held in premultiplied form would
        // convert to 0 here and fail the comparison with clear white.
        const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
        int clear = 0;
        for (int y = 0; y < argb.height(); ++y) {
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb p = argb.pixel(x, y);
                if (qAlpha(p) != 0)
                    continue;
                ++clear;
                ASSERT_EQ(p, qRgba(255, 255, 255, 0)) << name << " " << x << "," << y;
            }
        }
        // Without this count an opaque picture would pass, as the loop skips each pixel that has
        // alpha.
        EXPECT_GT(clear, 0) << name;
        // The code covers pixels 9 to 239, so the last corner lies in the margin; at() reads its
        // clear white as 0.
        EXPECT_EQ(at(picture, 249, 249), 0u) << name;  // still clear
    }
}

TEST(BareCode, EmptyOrTooLongTextLeavesThePictureAlone)
{
    CreatQRImageModel maker = makerFor("", std::nullopt);
    maker.creatDefaultQRimage();
    EXPECT_TRUE(maker.qrImageDefault().isNull());

    // A picture has to exist first, so that the failing calls below can be seen to keep it and not
    // to clear it.
    maker.creatQRImageByData("first");
    const QImage first = maker.qrImageDefault();
    ASSERT_FALSE(first.isNull());
    maker.creatQRImageByData(QString(1274, QChar('x')));  // beyond version 40 at level H
    EXPECT_EQ(maker.qrImageDefault(), first);
    maker.creatQRImageByData("");
    EXPECT_EQ(maker.qrImageDefault(), first);
}

TEST(BareCode, ChineseTextIsEncodedAsItsUtf8Bytes)
{
    // 6 UTF-8 bytes fit version 1; 3 Chinese characters would need 9.
    CreatQRImageModel two = makerFor(QString::fromUtf8("中文"), std::nullopt);
    two.creatDefaultQRimage();
    CreatQRImageModel three = makerFor(QString::fromUtf8("中文字"), std::nullopt);
    three.creatDefaultQRimage();
    // Version 1: 21 modules of 11 px, margin 9; version 2: 25 of 10, no margin.
    EXPECT_EQ(at(two.qrImageDefault(), 8, 8), 0u);
    // The dark corner of the finder pattern starts right after the 9 px margin.
    EXPECT_EQ(at(two.qrImageDefault(), 9, 9), kBlack);
    // A dark pixel in the very corner means there is no margin, which shows that the third
    // character moved the code to version 2.
    EXPECT_EQ(at(three.qrImageDefault(), 0, 0), kBlack);
}

// ---- Compositions ----

class Composition : public ::testing::Test {
protected:
    // Plain white in place of real modules, so that each pixel drawn over it shows.
    static QImage code() { return solid(250, 250, kWhite); }
};

TEST_F(Composition, AmountLogoSitsAtTheCentreIn50Points)
{
    // The 50-point logo is centred: (250 - 50) / 2 = 100, so it covers 100 to 149 both ways. The
    // probes sit just inside and just outside these limits.
    CreatQRImageModel maker = makerFor("x", QString("50"));
    const QImage out = maker.combineQrImage(code(), solid(50, 50, kGreen));
    ASSERT_EQ(out.size(), QSize(250, 250));
    EXPECT_EQ(at(out, 100, 100), kGreen);
    EXPECT_EQ(at(out, 149, 120), kGreen);  // right of the text
    EXPECT_EQ(at(out, 99, 100), kWhite);
    EXPECT_EQ(at(out, 150, 149), kWhite);
    EXPECT_EQ(at(out, 100, 150), kWhite);
}

TEST_F(Composition, LogoIsScaledInto50PointsWhateverItsSize)
{
    // The amount is empty but present, and that is enough for the logo to be drawn.
    CreatQRImageModel maker = makerFor("x", QString(""));
    const QImage out = maker.combineQrImage(code(), solid(200, 120, kGreen));
    EXPECT_EQ(at(out, 100, 100), kGreen);
    EXPECT_EQ(at(out, 149, 101), kGreen);
    EXPECT_EQ(at(out, 150, 100), kWhite);
}

TEST_F(Composition, MissingAmountOrLogoLeavesTheBareCode)
{
    const QImage bare = code();
    // Either missing part is enough: no amount with a logo, or an amount with a null logo, returns
    // the code unchanged.
    CreatQRImageModel noAmount = makerFor("x", std::nullopt);
    EXPECT_EQ(noAmount.combineQrImage(bare, solid(50, 50, kGreen)), bare);
    CreatQRImageModel amount = makerFor("x", QString("50"));
    EXPECT_EQ(amount.combineQrImage(bare, QImage()), bare);
}

TEST_F(Composition, NoCodeGivesNoPicture)
{
    CreatQRImageModel maker = makerFor("", QString("50"));
    EXPECT_TRUE(maker.combineQrImage(QImage(), solid(50, 50, kGreen)).isNull());
    EXPECT_TRUE(maker.combineQrImageNoStr(QImage(), solid(50, 50, kGreen)).isNull());
    // With an empty text no bare code can be made, so there is nothing to compose and the custom
    // picture stays null.
    maker.creatCustomQRimageWithUsingStatus();
    EXPECT_TRUE(maker.qrCustomImage().isNull());
}

TEST_F(Composition, LogoWithoutTextIs80PointsFrom35BeforeTheCentre)
{
    // The start is 125 - 35 = 90 and the last pixel 90 + 80 - 1 = 169. The logo is thus 5 off the
    // centred position, which would start at 85. No amount is needed here.
    CreatQRImageModel maker = makerFor("x", std::nullopt);
    const QImage out = maker.combineQrImageNoStr(code(), solid(50, 50, kGreen));
    EXPECT_EQ(at(out, 90, 90), kGreen);
    EXPECT_EQ(at(out, 169, 169), kGreen);
    EXPECT_EQ(at(out, 89, 90), kWhite);
    EXPECT_EQ(at(out, 170, 169), kWhite);
}

TEST_F(Composition, StampCoversHalfItsSizeInTheTopLeftCorner)
{
    CreatQRImageModel maker = makerFor("x", QString("50"));
    maker.setQrMidLogo(solid(50, 50, kGreen));
    // The stamp of 120 is drawn at 60, covering 0 to 59. The null logo argument does no harm in
    // this form, whereas the form without a stamp would return the bare code for it.
    const QImage out = maker.combineQrImage(code(), QImage(), solid(120, 120, kBlue));
    EXPECT_EQ(at(out, 0, 0), kBlue);
    EXPECT_EQ(at(out, 59, 59), kBlue);
    EXPECT_EQ(at(out, 60, 30), kWhite);
    EXPECT_EQ(at(out, 30, 60), kWhite);
    // The logo comes from the maker, not from the argument.
    EXPECT_EQ(at(out, 145, 105), kGreen);
}

TEST_F(Composition, StampVariantFallsBackToTheAmountLogoWithoutStamp)
{
    CreatQRImageModel maker = makerFor("quvbank-cash-0001", QString("50"));
    maker.setQrMidLogo(solid(50, 50, kGreen));
    maker.creatCustomQRimageWithUsingStatus();
    const QImage out = maker.qrCustomImage();
    ASSERT_EQ(out.size(), QSize(250, 250));
    EXPECT_EQ(at(out, 145, 105), kGreen);
    // A stamp would cover this corner, so its equality with the bare code shows that none was
    // drawn.
    EXPECT_EQ(at(out, 0, 0), at(maker.qrImageDefault(), 0, 0));
}

TEST_F(Composition, DefaultLogosComeFromTheResources)
{
    // No logo is set, so each creat call loads its own default and leaves it in qrMidLogo. The two
    // calls choose different pictures.
    CreatQRImageModel card = makerFor("true abc", QString("50"));
    card.creatCustomQRimage();
    ASSERT_FALSE(card.qrMidLogo().isNull());
    const QImage bankLogo = card.qrMidLogo();
    CreatQRImageModel order = makerFor("true abc", QString("50"));
    order.creatCustomQRimageNoStr();
    ASSERT_FALSE(order.qrMidLogo().isNull());
    EXPECT_NE(order.qrMidLogo(), bankLogo);
    EXPECT_NE(order.qrCustomImage(), order.qrImageDefault());
}

TEST_F(Composition, MissingLogoResourceGivesTheBareCode)
{
    QTemporaryDir empty;
    const QString saved = kit::core::Paths::resources();
    // The logo is looked up during creatCustomQRimage, so the empty directory has to be in place
    // only for that call. The old path is put back before the checks, so later tests find their
    // logos whatever the outcome.
    kit::core::Paths::setResources(empty.path());
    CreatQRImageModel maker = makerFor("true abc", QString("50"));
    maker.creatCustomQRimage();
    kit::core::Paths::setResources(saved);
    EXPECT_TRUE(maker.qrMidLogo().isNull());
    EXPECT_EQ(maker.qrCustomImage(), maker.qrImageDefault());
}

TEST_F(Composition, BareCodeAndLogoAreMadeOnceAndReused)
{
    CreatQRImageModel maker = makerFor("first", QString("1"));
    maker.creatCustomQRimage();
    const QImage bare = maker.qrImageDefault();
    // The copy is edited and handed back, so the maker now holds "second" while its bare code
    // still encodes "first". New data alone do not rebuild a code already made; a new text needs a
    // new maker.
    QRImageDO changed = maker.qrDataModel();
    changed.setQrServiceId("second");
    maker.setQrDataModel(changed);
    maker.creatCustomQRimageForNameCard();
    EXPECT_EQ(maker.qrImageDefault(), bare);
}

// ---- Text on the logo ----

// Columns holding red ink, left and right end (-1, -1 when none).
std::pair<int, int> redColumns(const QImage& image)
{
    // Goes column by column and stops at the first red pixel in each, so left is set once and
    // right moves on to the last inked column. For pure red blended into white, green and blue
    // fall below 80 only above about 69 percent coverage, so faint glyph edges don't count.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int left = -1;
    int right = -1;
    for (int x = 0; x < argb.width(); ++x) {
        for (int y = 0; y < argb.height(); ++y) {
            const QRgb p = argb.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
        }
    }
    return {left, right};
}

TEST(WriteStringToImage, MissingImageOrTextGivesNothing)
{
    EXPECT_TRUE(CreatQRImageModel::writeStringToImage(QImage(), QString("50"), true).isNull());
    EXPECT_TRUE(CreatQRImageModel::writeStringToImage(solid(50, 50, kWhite), std::nullopt, true).isNull());
}

TEST(WriteStringToImage, TextIsRedOnOneLineFromTheBottomLeft)
{
    const QImage out = CreatQRImageModel::writeStringToImage(solid(100, 50, kWhite), QString("50"), false);
    ASSERT_EQ(out.size(), QSize(100, 50));
    const auto [left, right] = redColumns(out);
    // Stops here if there is no ink at all, since redColumns then returns -1.
    ASSERT_GE(left, 0);
    EXPECT_GE(left, 3);
    EXPECT_LE(left, 6);
    // The ink lies between the cap height above and the baseline 7 px from the bottom.
    const QImage argb = out.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 50; ++y) {
        // For a height of 50 the rows 28 to 43 may hold ink; every pixel outside them must still
        // be exactly white.
        const bool inBand = y >= 50 - 7 - 15 && y < 50 - 7 + 1;
        if (inBand)
            continue;
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(argb.pixel(x, y), kWhite) << x << "," << y;
    }
}

TEST(WriteStringToImage, UnitFlagAppendsYuan)
{
    const QImage plain = CreatQRImageModel::writeStringToImage(solid(100, 50, kWhite), QString("50"), false);
    const QImage unit = CreatQRImageModel::writeStringToImage(solid(100, 50, kWhite), QString("50"), true);
    const int plainRight = redColumns(plain).second;
    const int unitRight = redColumns(unit).second;
    EXPECT_GT(unitRight, plainRight + 8);  // one CJK glyph of 15 px more
    // An empty amount with the unit still writes 元.
    const QImage yuan = CreatQRImageModel::writeStringToImage(solid(100, 50, kWhite), QString(""), true);
    EXPECT_GE(redColumns(yuan).first, 0);
    // With neither amount nor unit there is nothing to write, but the call still returns a
    // picture, unlike the nullopt case.
    const QImage nothing = CreatQRImageModel::writeStringToImage(solid(100, 50, kWhite), QString(""), false);
    EXPECT_EQ(redColumns(nothing).first, -1);
}

TEST(WriteStringToImage, TextRunsOffTheEdgeWithoutWrapping)
{
    const QImage out =
        CreatQRImageModel::writeStringToImage(solid(50, 50, kWhite), QString("123456789012345678901234567890"), false);
    ASSERT_EQ(out.size(), QSize(50, 50));
    // Ink in the last column, 49, shows that the text is cut by the edge and that the picture is
    // not widened.
    EXPECT_EQ(redColumns(out).second, 49);
}

TEST(QRImageDOTest, DictionaryHoldsTheSetFields)
{
    QRImageDO data;
    data.setQrServiceId("abc");
    // The amount was not set, so its key is absent and not present with an empty value.
    EXPECT_EQ(data.toDict(), (QVariantMap{{"_qrServiceId", "abc"}}));
    data.setQrAmount(QString("12.00"));
    EXPECT_EQ(data.toDict().value("_qrAmount").toString(), "12.00");
}

}  // namespace
