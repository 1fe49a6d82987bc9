/*
 * Checks the codec for protected bodies and replies without a network. A protected text starts
 * with 0 and travels as the string value RSP of a JSON object; reading takes it out and deciphers
 * it.
 */
#include "QMXLibrary/EXT/Crypt/QMXCryptHttpCodec.h"

#include "kit/core/Settings.h"
#include "kit/test/SettingsScope.h"

#include <gtest/gtest.h>

namespace {

class QMXCryptHttpCodecTest : public ::testing::Test {
protected:
    kit::test::SettingsScope settings;
};

TEST_F(QMXCryptHttpCodecTest, ProtectedReplyReadsBack)
{
    for (const QString& text : {QString(""), QString("{\"result\":\"成功\"}")}) {
        auto reply = QMXCryptHttpCodec::protectedReply(text);
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->startsWith("{\"RSP\":\"0"));
        // The empty text comes back as an empty string, which is distinct from the missing value
        // of an unreadable reply.
        EXPECT_EQ(QMXCryptHttpCodec::replyString(*reply), text);
    }
}

TEST_F(QMXCryptHttpCodecTest, RepliesThatAreNotAProtectedTextGiveNone)
{
    // These fail at different stages: no JSON, no object, a missing or wrongly cased name, a value
    // that is not a string, a string that is no protected text, and a byte that is invalid in
    // UTF-8.
    const QByteArray bad[] = {
        "",
        "not json",
        "[\"RSP\"]",
        "{}",
        "{\"RSP\": 12}",
        "{\"RSP\": null}",
        "{\"RSP\": {\"a\": 1}}",
        "{\"RSP\": \"\"}",
        "{\"RSP\": \"00500082000008ABCDEFGH\"}",
        "{\"rsp\": \"x\"}",
        QByteArray("{\"RSP\": \"\xFF\"}"),
    };
    for (const QByteArray& reply : bad)
        EXPECT_FALSE(QMXCryptHttpCodec::replyString(reply)) << reply.constData();
}

TEST_F(QMXCryptHttpCodecTest, BodyIsProtectedUnderTheMessageKey)
{
    auto body = QMXCryptHttpCodec::protectedBody("a=1&b=2");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->at(0), '0');
    // Wrapping the request body as a reply lets the reply reader open it, so both directions share
    // one key and format.
    const QByteArray reply = "{\"RSP\":\"" + *body + "\"}";
    EXPECT_EQ(QMXCryptHttpCodec::replyString(reply), QString("a=1&b=2"));
}

}  // namespace
