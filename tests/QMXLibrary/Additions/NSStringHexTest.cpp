#include "QMXLibrary/Additions/NSStringHex.h"

#include <gtest/gtest.h>

namespace {

TEST(NSStringHexTest, HexValueReadsEveryDigitCaseAndTreatsOthersAsZero)
{
    EXPECT_EQ(NSStringHex::hexValue(u"00ab"), 171u);
    EXPECT_EQ(NSStringHex::hexValue(u"00AB"), 171u);
    EXPECT_EQ(NSStringHex::hexValue(u"1g2"), 0x102u);
    EXPECT_EQ(NSStringHex::hexValue(u"中1"), 0x01u);
    EXPECT_EQ(NSStringHex::hexValue(u""), 0u);
    EXPECT_EQ(NSStringHex::hexValue(u"FFFFFF"), 0xFFFFFFu);
}

TEST(NSStringHexTest, ConversionsBothWays)
{
    EXPECT_EQ(NSStringHex::bytesToHexString(QByteArray("\x00\xAB", 2)), "00AB");
    EXPECT_EQ(NSStringHex::bytesToHexString(QByteArray()), "");
    EXPECT_EQ(NSStringHex::convertToHexArray(u"0aFfzz1"), QByteArray("\x0A\xFF\x00", 3));
    EXPECT_EQ(NSStringHex::convertToHexArray(u""), QByteArray());
    EXPECT_EQ(NSStringHex::bytesFromHexString(QByteArray("A\xE9", 2)), QStringLiteral("Aé"));
}

}  // namespace
