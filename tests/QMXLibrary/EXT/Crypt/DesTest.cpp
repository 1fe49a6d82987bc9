#include "QMXLibrary/EXT/Crypt/DataEncrypt.h"
#include "QMXLibrary/EXT/Crypt/Des.h"

#include "kit/core/Settings.h"
#include "kit/test/SettingsScope.h"

#include <gtest/gtest.h>

namespace {

class DesTest : public ::testing::Test {
protected:
    kit::test::SettingsScope settings;
};

struct Vector {
    const char* name;
    std::optional<QString> (*encrypt)(const QString&, const QString&);
    std::optional<QString> (*decrypt)(const QString&, const QString&);
    QString key;
    QString plain;
    QString cipher;
};

// Computed with `printf '<plain>' | openssl enc -des-cbc -provider legacy
// -provider default -K <hex of key> -iv <hex of "WKTL-R#M"> -a` and
// `openssl enc -aes-128-cbc -K <hex of key, zero-extended> -iv <hex of
// "MRQFNZTLMRQFNZTL"> -a`.
const Vector kVectors[] = {
    {"des", DataEncrypt::Encrypt, DataEncrypt::Decrypt, "WKTL-R#M", "hello", "TufBaYyXgS8="},
    {"des-chinese", DataEncrypt::Encrypt, DataEncrypt::Decrypt, "WKTL-R#M", "登录", "D6cjvjcCydA="},
    {"aes", DataEncrypt::encryptString, DataEncrypt::decryptString, "abcdefghij012345", "你好",
     "M3gsmRPD0Dm38/DwlYwYPQ=="},
    {"aes-short-key", DataEncrypt::encryptString, DataEncrypt::decryptString, "QMXUserKey", "alice",
     "+C1G7YIZvcGc4iaKCGUvUQ=="},
    // Keys longer than the cipher's: the leading bytes count.
    {"aes-long-key", DataEncrypt::encryptString, DataEncrypt::decryptString, "abcdefghij012345-more", "你好",
     "M3gsmRPD0Dm38/DwlYwYPQ=="},
};

TEST_F(DesTest, KnownAnswersBothWays)
{
    for (const auto& v : kVectors) {
        EXPECT_EQ(v.encrypt(v.plain, v.key), v.cipher) << v.name;
        EXPECT_EQ(v.decrypt(v.cipher, v.key), v.plain) << v.name;
    }
}

TEST_F(DesTest, DefaultKeyIsTheDesValue)
{
    EXPECT_EQ(DataEncrypt::Encrypt("hello"), "TufBaYyXgS8=");
    EXPECT_EQ(DataEncrypt::Decrypt("TufBaYyXgS8="), "hello");
    kit::core::Settings::shared().set("crypto.desValue", "ABCDEFGH");
    EXPECT_NE(DataEncrypt::Encrypt("hello"), "TufBaYyXgS8=");
    EXPECT_EQ(DataEncrypt::Decrypt(*DataEncrypt::Encrypt("hello")), "hello");
}

TEST_F(DesTest, EmptyTextRoundTrips)
{
    auto des = DataEncrypt::Encrypt("");
    ASSERT_TRUE(des);
    EXPECT_EQ(des->size(), 12);
    EXPECT_EQ(DataEncrypt::Decrypt(*des), "");
    auto aes = DataEncrypt::encryptString("", "abcdefghij012345");
    ASSERT_TRUE(aes);
    EXPECT_EQ(aes->size(), 24);
    EXPECT_TRUE(aes->endsWith("=="));
    EXPECT_EQ(DataEncrypt::decryptString(*aes, "abcdefghij012345"), "");
}

TEST_F(DesTest, UnreadableInputGivesNone)
{
    // Not strict Base64, cut short, empty, another key.
    for (const QString& bad : {QString("TufBaYyXgS8"), QString("TufB aYyXgS8="), QString("TufBaYyX\ngS8="),
                               QString("TufBaYyX"), QString(""), QString("中文中文")}) {
        EXPECT_FALSE(DataEncrypt::Decrypt(bad)) << bad.toStdString();
    }
    EXPECT_FALSE(DataEncrypt::decryptString("M3gsmRPD0Dm38/DwlYwYPQ==", "0123456789abcdef"));
    EXPECT_FALSE(DataEncrypt::Decrypt("TufBaYyXgS8=", "otherkey"));
}

TEST_F(DesTest, DecipheredBytesThatAreNotUtf8GiveNone)
{
    // The bytes FF FE, enciphered with `printf '\xff\xfe' | openssl enc
    // -aes-128-cbc -K <hex of "abcdefghij012345"> -iv <hex of "MRQFNZTLMRQFNZTL"> -a`.
    EXPECT_FALSE(DataEncrypt::decryptString("YptV+M06neMpttaUM/D6XQ==", "abcdefghij012345"));
}

}  // namespace
