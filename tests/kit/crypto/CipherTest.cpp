/*
 * Compares Cipher with fixed results for AES, DES and triple DES in CBC and ECB mode, encrypting
 * and decrypting from one shared table. The same table then drives the failure tests, where a
 * changed key, a shortened text or an empty one must give no result. The remaining tests cover key
 * and IV lengths, work without padding, and the helper that fits bytes to a wanted length.
 */
#include "kit/crypto/Cipher.h"

#include <gtest/gtest.h>

using kit::crypto::Cipher;
using Algorithm = kit::crypto::Cipher::Algorithm;

namespace {

struct CipherCase {
    const char* name;
    Algorithm algorithm;
    QByteArray key;
    // Empty for the ECB rows, which take no IV.
    QByteArray iv;
    QByteArray plain;
    // Lower case, because it is compared with the output of toHex.
    QByteArray cipherHex;
};

// Computed with `printf '<plain>' | openssl enc -<cipher> -K <hex key> -iv <hex iv>`
// (single DES with `-provider legacy -provider default`).
const CipherCase kCases[] = {
    {"aes128cbc", Algorithm::Aes128Cbc, "8642097531864209", "QPQPQPMRWLNU47Kh", "hello",
     "1138055bdd6b3c4513945628a97ecaf1"},
    {"aes128cbc-empty", Algorithm::Aes128Cbc, "8642097531864209", "QPQPQPMRWLNU47Kh", "",
     "556a01e7b3b5160bcb27b10dc8488325"},
    {"aes128cbc-one-block", Algorithm::Aes128Cbc, "8642097531864209", "QPQPQPMRWLNU47Kh", "0123456789abcdef",
     "32c3e7df24a9b1073d72ea4bc689e468b0caa0a9e089db29ef9eda81e418dfeb"},
    {"aes256ecb", Algorithm::Aes256Ecb, "0123456789abcdefghijklmnopqrstuv", "", "hello",
     "877aea6460dadc9c08ceb2262454da68"},
    {"descbc", Algorithm::DesCbc, "WKTL-R#M", "WKTL-R#M", "hello", "4ee7c1698c97812f"},
    {"desecb", Algorithm::DesEcb, "WKTL-R#M", "", "hello", "26fc2ed8ce273098"},
    {"3descbc", Algorithm::TripleDesCbc, "0123456789abcdefghijklmn", "WKTL-R#M", "hello", "e075aa794689c574"},
    {"3desecb", Algorithm::TripleDesEcb, "0123456789abcdefghijklmn", "", "hello", "c6428f944ad80cf4"},
};

TEST(CipherTest, KnownAnswersBothWays)
{
    for (const auto& c : kCases) {
        auto out = Cipher::encrypt(c.algorithm, c.key, c.iv, c.plain);
        ASSERT_TRUE(out) << c.name;
        EXPECT_EQ(out->toHex(), c.cipherHex) << c.name;
        // Decrypts the fixed text and not the output above, so an error made alike in both
        // directions cannot cancel itself out.
        auto back = Cipher::decrypt(c.algorithm, c.key, c.iv, QByteArray::fromHex(c.cipherHex));
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(*back, c.plain) << c.name;
    }
}

TEST(CipherTest, WrongKeyOrIvLengthGivesNone)
{
    EXPECT_FALSE(Cipher::encrypt(Algorithm::Aes128Cbc, "short", "QPQPQPMRWLNU47Kh", "x"));
    EXPECT_FALSE(Cipher::encrypt(Algorithm::Aes128Cbc, "8642097531864209", "", "x"));
    // ECB uses no IV, and one that is passed anyway is refused, not ignored.
    EXPECT_FALSE(Cipher::encrypt(Algorithm::Aes256Ecb, "0123456789abcdefghijklmnopqrstuv", "iv", "x"));
    // Seven bytes, where a DES key needs eight.
    EXPECT_FALSE(Cipher::encrypt(Algorithm::DesCbc, "1234567", "WKTL-R#M", "x"));
}

TEST(CipherTest, BadPaddingOrLengthGivesNoneNeverGarbage)
{
    for (const auto& c : kCases) {
        QByteArray cipher = QByteArray::fromHex(c.cipherHex);
        QByteArray otherKey = c.key;
        // Flips four bits of the first byte. DES ignores the lowest bit of each key byte, so
        // changing that bit alone would leave the same key.
        otherKey[0] = static_cast<char>(otherKey[0] ^ 0x55);
        // Another key: the padding check fails (the chance that it passes by
        // accident is below 1/200 for these fixed vectors; they were checked).
        EXPECT_FALSE(Cipher::decrypt(c.algorithm, otherKey, c.iv, cipher)) << c.name;
        // One byte less is no whole number of blocks, whether they are 16 bytes (AES) or 8 (DES).
        EXPECT_FALSE(Cipher::decrypt(c.algorithm, c.key, c.iv, cipher.left(cipher.size() - 1))) << c.name;
        // Padded output has at least one block, even for an empty plain text, so empty input
        // cannot be valid.
        EXPECT_FALSE(Cipher::decrypt(c.algorithm, c.key, c.iv, QByteArray())) << c.name;
    }
}

TEST(CipherTest, WithoutPaddingNeedsWholeBlocks)
{
    const QByteArray key("8642097531864209"), iv("QPQPQPMRWLNU47Kh");
    auto out = Cipher::encrypt(Algorithm::Aes128Cbc, key, iv, QByteArray(32, 'a'), Cipher::Padding::None);
    ASSERT_TRUE(out);
    // With padding, 32 bytes would grow by a whole block to 48; without it the size stays the
    // same.
    EXPECT_EQ(out->size(), 32);
    EXPECT_FALSE(Cipher::encrypt(Algorithm::Aes128Cbc, key, iv, QByteArray(31, 'a'), Cipher::Padding::None));
    EXPECT_FALSE(Cipher::encrypt(Algorithm::DesCbc, "WKTL-R#M", "WKTL-R#M", QByteArray(7, 'a'), Cipher::Padding::None));
    // The padding mode must match the one used to encrypt: the final byte 'a' is 97, which is no
    // valid padding length for a 16-byte block.
    auto back = Cipher::decrypt(Algorithm::Aes128Cbc, key, iv, *out, Cipher::Padding::None);
    EXPECT_EQ(back, QByteArray(32, 'a'));
}

TEST(CipherTest, FittedTakesLeadingBytesAndZeroExtends)
{
    EXPECT_EQ(Cipher::fitted("abcdefghij", 8), QByteArray("abcdefgh"));
    // The explicit length keeps the trailing zeros, which would otherwise end the string after
    // "abc".
    EXPECT_EQ(Cipher::fitted("abc", 6), QByteArray("abc\0\0\0", 6));
    EXPECT_EQ(Cipher::fitted("", 2), QByteArray("\0\0", 2));
}

}  // namespace
