// The client's envelope opened by the bank server's own decoder.
#include "tests/tools/testbank/protect/ServerCertificate.h"
#include "tools/testbank/protect/Bytes.h"
#include "tools/testbank/protect/EnvelopeDecoder.h"

#include "QMXLibrary/EXT/Crypt/QMXEnvelope.h"

#include <gtest/gtest.h>

using testbank::protect::Bytes;
using testbank::protect::EnvelopeDecoder;

namespace {

// The server comes before the decoder because its keys go into the decoder and its constructor
// directs the client's certificate setting to the same key pair.
class EnvelopeRoundTripTest : public ::testing::Test {
protected:
    ServerCertificate server;
    EnvelopeDecoder decoder{server.keys(), "MRQFNZTLMRQFNZTL"};

    std::string envelope(const QString& text)
    {
        auto made = QMXEnvelope::getFinalStringWithString(text);
        EXPECT_TRUE(made);
        return made ? made->toStdString() : std::string();
    }
};

TEST_F(EnvelopeRoundTripTest, ServerOpensEveryTextAndTheDigestChecks)
{
    // Covers an empty text, characters outside the basic plane, control characters and a long
    // text: 20000 characters of three UTF-8 bytes each make 60000 bytes.
    const QString texts[] = {
        "",
        "{\"loginName\":\"zhangsan\",\"password\":\"<CipherData>...</CipherData>\"}",
        QStringLiteral("企业网银登录：张三，账号 6222 0000 1111"),
        QStringLiteral("emoji 😀 and \t tabs \n lines"),
        QString(20000, u'中'),
    };
    for (const QString& text : texts) {
        std::string error;
        auto opened = decoder.open(envelope(text), &error);
        ASSERT_TRUE(opened) << error;
        EXPECT_TRUE(opened->digestMatches);
        EXPECT_EQ(QString::fromStdString(opened->text), text);
        // The content key is 16 characters drawn from an alphabet of 63: ten digits, 52 letters
        // and the underscore.
        EXPECT_EQ(opened->key.size(), 16u);
        EXPECT_EQ(opened->key.find_first_not_of(
                      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_"),
                  std::string::npos);
    }
}

TEST_F(EnvelopeRoundTripTest, ServerSeesTamperingInTheDigest)
{
    std::string e = envelope("transfer 100");
    // The first character belongs to the digest. It becomes A, or B if it was A already, so it
    // always changes but stays a hexadecimal digit. The envelope therefore still opens, and only
    // the digest comparison fails.
    e[0] = e[0] == 'A' ? 'B' : 'A';
    auto opened = decoder.open(e);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->digestMatches);
}

TEST_F(EnvelopeRoundTripTest, MalformedEnvelopesAreRefused)
{
    // Cuts a good envelope at its two 0x1D separators into digest, text and key, so that each bad
    // one below can break a single part.
    const std::string good = envelope("x");
    const size_t first = good.find('\x1D');
    const size_t second = good.find('\x1D', first + 1);
    const std::string digest = good.substr(0, first);
    const std::string text = good.substr(first + 1, second - first - 1);
    const std::string key = good.substr(second + 1);
    const std::string sep = "\x1D";
    // In order: missing parts, one separator too many, a digest one character short, a digest of
    // non-hexadecimal letters, a key lacking one Base64 group, a key of 256 bytes that is the
    // right size for RSA 2048 but encrypts nothing, and a text that is cut, empty or not Base64.
    const std::string bad[] = {
        "",
        digest,
        digest + sep + text,
        digest + sep + text + sep + key + sep,
        digest.substr(1) + sep + text + sep + key,
        std::string(32, 'g') + sep + text + sep + key,
        digest + sep + text + sep + key.substr(4),
        digest + sep + text + sep + Bytes::base64(std::string(256, '\1')),
        digest + sep + text.substr(0, text.size() - 4) + sep + key,
        digest + sep + "" + sep + key,
        digest + sep + "!!!!" + sep + key,
    };
    for (const auto& e : bad)
        EXPECT_FALSE(decoder.open(e)) << e.size();
}

TEST_F(EnvelopeRoundTripTest, AnotherServerKeyCannotOpenIt)
{
    const std::string e = envelope("secret");
    auto other = testbank::protect::KeyPair::generate(2048);
    ASSERT_TRUE(other);
    EnvelopeDecoder wrong(*other, "MRQFNZTLMRQFNZTL");
    auto opened = wrong.open(e);
    // The wrong private key may fail outright or yield something whose digest doesn't match. Both
    // count as not opened, so neither is demanded.
    EXPECT_TRUE(!opened || !opened->digestMatches);
}

}  // namespace
