/*
 * Builds JPEG photos carrying an EXIF orientation tag in memory and checks that reading them and
 * then fixing the orientation gives the upright picture. A four-colour picture is encoded, the tag
 * is spliced into its bytes, and the result is decoded twice: by the code under test and by Qt's
 * own auto-transforming reader, whose image is the reference. The remaining cases check the stored
 * orientation and size, the untouched upright image and unreadable bytes.
 */
#include "QMXLibrary/Additions/UIImageQMXUIImageFixOrientatuin.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Fix = UIImageQMXUIImageFixOrientatuin;

// A photo of four coloured quarters, so any turn or mirror shows.
QImage quarters()
{
    // The sides differ, so a quarter turn also shows in the size. The colour edges lie at
    // multiples of 16, which keeps them on the block borders of the JPEG encoding.
    QImage img(64, 32, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 32, 16, Qt::red);
    p.fillRect(32, 0, 32, 16, Qt::green);
    p.fillRect(0, 16, 32, 16, Qt::blue);
    p.fillRect(32, 16, 32, 16, Qt::yellow);
    return img;
}

// The EXIF orientation values (1 upright ... 8), in the order of Qt's transformations.
int exifValue(QImageIOHandler::Transformations t)
{
    // The flags combine, for example Rotate180 is Mirror together with Flip, so the switch works
    // on the plain integer.
    switch (static_cast<int>(t)) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 1;
    }
}

// A JPEG of the quarters as stored by a camera: pixels as taken, an APP1
// EXIF segment naming the orientation.
QByteArray jpegWith(QImageIOHandler::Transformations t)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    EXPECT_TRUE(writer.write(quarters()));
    // Big-endian TIFF data of 26 bytes: 8 for the header, 2 for the entry count, 12 for the entry
    // and 4 for the link. The SHORT value sits in the first two bytes of its four-byte field.
    const char tiff[] = {'M', 'M', 0, 42, 0, 0, 0, 8,  // header, first IFD at 8
                         0, 1,                          // one entry
                         0x01, 0x12, 0, 3, 0, 0, 0, 1,  // orientation, SHORT, count 1
                         0, static_cast<char>(exifValue(t)), 0, 0,
                         0, 0, 0, 0};  // no next IFD
    // The explicit size keeps the two zero bytes, at which a plain C string would end.
    QByteArray app1("Exif\0\0", 6);
    app1.append(tiff, sizeof tiff);
    QByteArray segment("\xff\xe1", 2);
    // A JPEG segment length counts its own two bytes but not the marker: 6 + 26 + 2 = 34, written
    // as 0x00 0x22.
    const int length = app1.size() + 2;
    segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xff)).append(app1);
    // Offset 2 is directly behind the two-byte start-of-image marker.
    bytes.insert(2, segment);
    return bytes;
}

// Compares one pixel at the centre of each 8x8 cell, away from the colour edges. The tolerance of
// 40 absorbs JPEG loss, while two different quarters differ by 255 in at least one channel.
bool near(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 4; y < a.height(); y += 8) {
        for (int x = 4; x < a.width(); x += 8) {
            const QColor ca = a.pixelColor(x, y), cb = b.pixelColor(x, y);
            if (std::abs(ca.red() - cb.red()) > 40 || std::abs(ca.green() - cb.green()) > 40 ||
                std::abs(ca.blue() - cb.blue()) > 40)
                return false;
        }
    }
    return true;
}

class FixOrientation : public ::testing::TestWithParam<QImageIOHandler::Transformations> {};

// The decoder's own upright reading is the reference.
TEST_P(FixOrientation, StandsUprightAsTheExifTagSays)
{
    const QByteArray bytes = jpegWith(GetParam());
    const auto oriented = Fix::read(bytes);
    ASSERT_TRUE(oriented);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader upright(&buffer);
    // Qt leaves this off by default, and the reference would then be the pixels as stored.
    upright.setAutoTransform(true);
    const QImage expected = upright.read();
    EXPECT_TRUE(near(Fix::fixOrientation(*oriented), expected));
}

INSTANTIATE_TEST_SUITE_P(
    Tags, FixOrientation,
    ::testing::Values(QImageIOHandler::TransformationNone, QImageIOHandler::TransformationMirror,
                      QImageIOHandler::TransformationFlip, QImageIOHandler::TransformationRotate180,
                      QImageIOHandler::TransformationRotate90, QImageIOHandler::TransformationMirrorAndRotate90,
                      QImageIOHandler::TransformationFlipAndRotate90, QImageIOHandler::TransformationRotate270));

TEST(FixOrientationCases, UprightPhotoOfOrientationRightSwapsItsSides)
{
    // Reading keeps the stored 64x32 pixels and reports the turn separately; the sides change to
    // 32x64 when the orientation is fixed.
    const auto oriented = Fix::read(jpegWith(QImageIOHandler::TransformationRotate90));
    ASSERT_TRUE(oriented);
    EXPECT_EQ(oriented->orientation, Fix::Orientation::Right);
    EXPECT_EQ(oriented->pixels.size(), QSize(64, 32));
    EXPECT_EQ(Fix::fixOrientation(*oriented).size(), QSize(32, 64));
}

TEST(FixOrientationCases, UpImageComesBackAsItIs)
{
    const Fix::OrientedImage up{quarters(), Fix::Orientation::Up};
    // Equal cache keys mean that both images share the same pixel data, so nothing was redrawn or
    // copied.
    EXPECT_EQ(Fix::fixOrientation(up).cacheKey(), up.pixels.cacheKey());
}

TEST(FixOrientationCases, BytesThatAreNoImageGiveNothing)
{
    EXPECT_FALSE(Fix::read(QByteArray()));
    // These bytes begin like a JPEG, so a matching signature alone must not be enough.
    EXPECT_FALSE(Fix::read("\xff\xd8\xff garbage"));
}

}  // namespace
