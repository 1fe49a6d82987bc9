#include "QMXLibrary/EXT/Crypt/SHA_1.h"

#include <gtest/gtest.h>

namespace {

TEST(SHA_1Test, DigestOfTheUtf8Bytes)
{
    // `printf 'abc' | openssl dgst -sha1`, likewise for 'é' and '中' (UTF-8).
    EXPECT_EQ(SHA_1::digest("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(SHA_1::digest(QStringLiteral("é")), "bf15be717ac1b080b4f1c456692825891ff5073d");
    EXPECT_EQ(SHA_1::digest(QStringLiteral("中")), "0869071c92c0c11170ac87036bebedb52ea0c993");
    EXPECT_NE(SHA_1::digest(QStringLiteral("中")), SHA_1::digest("?"));
}

}  // namespace
