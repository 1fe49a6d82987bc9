/*
 * Checks Base64 against the fixed pairs in both directions, then with a round trip over the 256
 * byte values, and finally feeds the decoder malformed texts it must refuse.
 */
#include "kit/crypto/Base64.h"

#include <gtest/gtest.h>

using kit::crypto::Base64;

namespace {

// RFC 4648 section 10.
const std::pair<const char*, const char*> kVectors[] = {
    {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64Test, Rfc4648VectorsBothWays)
{
    for (const auto& [plain, text] : kVectors) {
        EXPECT_EQ(Base64::encode(QByteArray(plain)), QByteArray(text));
        EXPECT_EQ(Base64::decode(QByteArray(text)), QByteArray(plain)) << text;
    }
    const QByteArray all = [] {
        QByteArray b;
        for (int i = 0; i < 256; ++i)
            b.append(static_cast<char>(i));
        return b;
    }();
    EXPECT_EQ(Base64::decode(Base64::encode(all)), all);
}

TEST(Base64Test, StrictDecoderRefusesEverythingElse)
{
    // Covers missing, surplus and misplaced padding, data after padding, whitespace, the URL-safe
    // characters - and _, and bytes outside ASCII.
    for (const char* bad : {"Zg", "Zg=", "Zm9", "Z===", "====", "Zg==Zg==", "Zm=v", "Zm9v\n", " Zm9v", "Zm9v YmFy",
                            "Zm-v", "Zm_v", "Zm9\xC3\xA9"}) {
        EXPECT_FALSE(Base64::decode(QByteArray(bad))) << bad;
    }
}

}  // namespace
