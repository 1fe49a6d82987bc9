/*
 * Checks conversions between hex text, numbers and bytes. Reading accepts both letter cases and
 * returns an empty optional on a character that is not a hex digit, while writing gives upper
 * case.
 */
#include "QMXLibrary/Additions/NSStringHex.h"

#include <gtest/gtest.h>

namespace {

TEST(NSStringHexTest, HexValueReadsEveryDigitCaseAndRefusesOthers)
{
    EXPECT_EQ(NSStringHex::hexValue(u"00ab"), 171u);
    EXPECT_EQ(NSStringHex::hexValue(u"00AB"), 171u);
    EXPECT_EQ(NSStringHex::hexValue(u""), 0u);
    EXPECT_EQ(NSStringHex::hexValue(u"FFFFFF"), 0xFFFFFFu);
    for (const char16_t* bad : {u"1g2", u"中1", u" 1", u"1-", u"0x1", u"1\t"})
        EXPECT_FALSE(NSStringHex::hexValue(bad)) << QString::fromUtf16(bad).toStdString();
}

TEST(NSStringHexTest, ConversionsBothWays)
{
    EXPECT_EQ(NSStringHex::bytesToHexString(QByteArray("\x00\xAB", 2)), "00AB");
    EXPECT_EQ(NSStringHex::bytesToHexString(QByteArray()), "");
    EXPECT_EQ(NSStringHex::convertToHexArray(u"0aFf01"), QByteArray("\x0A\xFF\x01", 3));
    // An odd last digit is dropped: 0a, Ff, then a lone 1.
    EXPECT_EQ(NSStringHex::convertToHexArray(u"0aFf1"), QByteArray("\x0A\xFF", 2));
    EXPECT_EQ(NSStringHex::convertToHexArray(u""), QByteArray());
    // A bad character spoils the whole text, even as the odd last one that would otherwise be
    // dropped.
    for (const char16_t* bad : {u"0aFfzz1", u"0aFf0z", u"z0", u"0aFfz", u"中0"})
        EXPECT_FALSE(NSStringHex::convertToHexArray(bad)) << QString::fromUtf16(bad).toStdString();
    // No hex is parsed here: each byte becomes the character of the same Latin-1 code, so E9 gives
    // é.
    EXPECT_EQ(NSStringHex::bytesFromHexString(QByteArray("A\xE9", 2)), QStringLiteral("Aé"));
}

}  // namespace
