/*
 * Compares MD5, SHA-1 and SHA-256 digests with fixed hex values, then checks that a zero byte does
 * not end the input early.
 */
#include "kit/crypto/Digest.h"

#include <gtest/gtest.h>

using kit::crypto::Digest;

namespace {

struct DigestCase {
    Digest::Algorithm algorithm;
    // Hashed up to its terminating zero. The Chinese rows count as UTF-8, six bytes for two
    // characters.
    const char* input;
    const char* hex;
};

// Computed with `printf '<input>' | openssl dgst -md5 / -sha1 / -sha256`.
const DigestCase kCases[] = {
    {Digest::Algorithm::Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {Digest::Algorithm::Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
    {Digest::Algorithm::Md5, "中文", "a7bac2239fcdcb3a067903d8077c4a07"},
    {Digest::Algorithm::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {Digest::Algorithm::Sha1, "中文", "7be2d2d20c106eee0836c9bc2b939890a78e8fb3"},
    {Digest::Algorithm::Sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
};

TEST(DigestTest, KnownAnswers)
{
    for (const auto& c : kCases) {
        auto digest = Digest::hash(c.algorithm, QByteArray(c.input));
        ASSERT_TRUE(digest) << c.input;
        EXPECT_EQ(digest->toHex(), QByteArray(c.hex)) << c.input;
    }
}

TEST(DigestTest, HashesEmbeddedZeroBytes)
{
    // Needs its length of 3. A hash that stopped at the zero would see just "a" and give equal
    // digests.
    const QByteArray withZero("a\0b", 3);
    EXPECT_NE(Digest::md5(withZero), Digest::md5(QByteArray("a")));
}

}  // namespace
