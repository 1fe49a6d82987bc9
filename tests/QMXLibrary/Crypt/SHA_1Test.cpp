#include "QMXLibrary/EXT/Crypt/SHA_1.h"

#include <gtest/gtest.h>

namespace {

TEST(SHA_1Test, DigestOfTheAsciiForm)
{
    // `printf 'abc' | openssl dgst -sha1`; `printf '?' | openssl dgst -sha1`.
    EXPECT_EQ(SHA_1::digest("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(SHA_1::digest(QStringLiteral("é")), "5bab61eb53176449e25c2c82f172b82cb13ffb9d");
    EXPECT_EQ(SHA_1::digest(QStringLiteral("中")), SHA_1::digest("?"));
}

}  // namespace
