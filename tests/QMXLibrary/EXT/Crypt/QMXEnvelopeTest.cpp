/*
 * Checks the envelope that carries a text to the server: a digest, the enciphered text and the
 * enciphered key, joined by a separator character. A key is drawn for each envelope, enciphers the
 * text and enters the digest, and is itself enciphered under the public key of the configured
 * certificate. The tests open the fields with the matching private key from the fixture. Direct
 * encryption of long texts in blocks and the drawing of key characters are checked separately.
 */
#include "QMXLibrary/EXT/Crypt/QMXEnvelope.h"

#include "QMXLibrary/EXT/Crypt/DataEncrypt.h"
#include "QMXLibrary/EXT/Crypt/RSAEncrypt.h"
#include "QMXLibrary/Additions/NSStringQMXLibrary.h"
#include "kit/crypto/Base64.h"
#include "tests/tools/testbank/protect/ServerCertificate.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

namespace {

// 10 digits, 26 small letters, 26 capitals and the underscore make 63 characters.
const QString kAlphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_");

class QMXEnvelopeTest : public ::testing::Test {
protected:
    ServerCertificate server;

    static QStringList fields(const QString& envelope) { return envelope.split(QChar(QMXEnvelope::kSeparator)); }
};

TEST_F(QMXEnvelopeTest, HasThreeFieldsOfTheirForms)
{
    for (const QString& text : {QString(""), QString("hello"), QString("{\"name\":\"张三\"}"), QString(5000, u'x')}) {
        auto envelope = QMXEnvelope::getFinalStringWithString(text);
        ASSERT_TRUE(envelope);
        EXPECT_EQ(envelope->count(QChar(0x1D)), 2);
        const QStringList f = fields(*envelope);
        ASSERT_EQ(f.size(), 3);
        EXPECT_EQ(f[0].size(), 32);
        EXPECT_EQ(f[0], f[0].toUpper());
        auto cipheredText = kit::crypto::Base64::decode(f[1].toLatin1());
        ASSERT_TRUE(cipheredText);
        EXPECT_EQ(cipheredText->size() % 16, 0);
        // Padding adds 1 to 16 bytes, so the result is strictly longer even for whole blocks: 0
        // bytes become 16 and 5000 become 5008.
        EXPECT_GT(cipheredText->size(), text.toUtf8().size());
        auto cipheredKey = kit::crypto::Base64::decode(f[2].toLatin1());
        ASSERT_TRUE(cipheredKey);
        // One RSA block of a 2048-bit key. In Base64 its 256 bytes take 86 groups of four, hence
        // 344 characters.
        EXPECT_EQ(cipheredKey->size(), 256);
        EXPECT_EQ(f[2].size(), 344);
    }
}

TEST_F(QMXEnvelopeTest, DigestBindsTheKeyAndTheText)
{
    const QString text = QStringLiteral("登录记录");
    auto envelope = QMXEnvelope::getFinalStringWithString(text);
    ASSERT_TRUE(envelope);
    const QStringList f = fields(*envelope);
    auto key = server.keys().decryptBlock(kit::crypto::Base64::decode(f[2].toLatin1())->toStdString());
    ASSERT_TRUE(key);
    const QString k = QString::fromStdString(*key);
    // The digest covers the key followed by the text, so changing either one, or their order,
    // breaks the match.
    EXPECT_EQ(f[0], NSStringQMXLibrary::md5(k + text));
    EXPECT_EQ(DataEncrypt::decryptString(f[1], k), text);
}

TEST_F(QMXEnvelopeTest, EmptyTextIsOnePaddingBlock)
{
    auto envelope = QMXEnvelope::getFinalStringWithString("");
    ASSERT_TRUE(envelope);
    const QStringList f = fields(*envelope);
    // The 16 bytes of the padding block make 24 Base64 characters ending in two equals signs; a
    // size of 0 would mean that the padding was left out.
    EXPECT_EQ(f[1].size(), 24);
    EXPECT_TRUE(f[1].endsWith("=="));
}

TEST_F(QMXEnvelopeTest, TwoEnvelopesOfOneTextDifferInEveryField)
{
    const QStringList a = fields(*QMXEnvelope::getFinalStringWithString("same"));
    const QStringList b = fields(*QMXEnvelope::getFinalStringWithString("same"));
    // Equal texts must not be recognisable. The fresh key changes the first two fields as well as
    // the third, since it takes part in the digest and enciphers the text.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(a[i], b[i]) << i;
}

TEST_F(QMXEnvelopeTest, WithoutAUsableCertificateNothingIsMade)
{
    auto& settings = kit::core::Settings::shared();
    settings.set("crypto.serverCertificate", server.path() + ".missing");
    // Both ways of encrypting must give no value here, rather than fall back to the plain text.
    EXPECT_FALSE(QMXEnvelope::getFinalStringWithString("secret"));
    EXPECT_FALSE(QMXEnvelope::rsaEncryptString("secret"));

    QFile garbage(server.path() + ".bad");
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The header line is right but the content is not, so this reaches the parsing step, unlike
    // the missing path above.
    garbage.write("-----BEGIN CERTIFICATE-----\nnot der\n");
    // Closing flushes the bytes to disk before the file is read by its name.
    garbage.close();
    settings.set("crypto.serverCertificate", garbage.fileName());
    EXPECT_FALSE(QMXEnvelope::getFinalStringWithString("secret"));
}

TEST_F(QMXEnvelopeTest, RsaEncryptStringChunksLongTexts)
{
    // chunk = k - 28 = 228 bytes for a 2048-bit key.
    struct Case {
        qsizetype length;
        qsizetype blocks;
    };
    // The lengths lie on both sides of the chunk limits: 228 fits one block and 229 needs two, 456
    // = 2 * 228 still fits two and 457 needs three.
    for (const Case c : {Case{1, 1}, Case{228, 1}, Case{229, 2}, Case{456, 2}, Case{457, 3}}) {
        const QString text(c.length, u'a');
        auto encoded = QMXEnvelope::rsaEncryptString(text);
        ASSERT_TRUE(encoded) << c.length;
        auto bytes = kit::crypto::Base64::decode(encoded->toLatin1());
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->size(), c.blocks * 256) << c.length;
        auto opened = server.keys().decryptBlocks(bytes->toStdString());
        ASSERT_TRUE(opened);
        EXPECT_EQ(QString::fromStdString(*opened), text);
    }
    // Chunks are cut at bytes, not characters: a Chinese text of 229 bytes.
    const QString chinese = QString(76, u'中') + "a";
    // The text has 77 characters but 76 * 3 + 1 = 229 bytes. Counting characters would give one
    // block of 256 bytes instead of the expected 512.
    auto bytes = kit::crypto::Base64::decode(QMXEnvelope::rsaEncryptString(chinese)->toLatin1());
    EXPECT_EQ(bytes->size(), 512);
    EXPECT_EQ(QString::fromStdString(*server.keys().decryptBlocks(bytes->toStdString())), chinese);
}

TEST_F(QMXEnvelopeTest, RsaEncryptStringOfTheEmptyTextIsNothing)
{
    // The string function gives no value for the empty text, while the RSA class below succeeds
    // with an empty byte array. Callers must not treat the two alike.
    EXPECT_FALSE(QMXEnvelope::rsaEncryptString(""));
    RSAEncrypt rsa;
    auto key = rsa.getPublicKey();
    ASSERT_TRUE(key);
    RSAEncrypt::Error error;
    auto bytes = rsa.encrypt("", *key, &error);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->isEmpty());
}

TEST_F(QMXEnvelopeTest, SmallKeysStillFitTheRandomKeyInOneBlock)
{
    // Takes the place of the fixture's larger certificate in the settings. A 512-bit key has
    // blocks of 64 bytes, which make 88 Base64 characters, so a second block would show in the
    // length.
    ServerCertificate small(512);
    auto envelope = QMXEnvelope::getFinalStringWithString("x");
    ASSERT_TRUE(envelope);
    EXPECT_EQ(fields(*envelope)[2].size(), 88);  // 64 bytes
}

TEST_F(QMXEnvelopeTest, RandomKeyCharactersComeFromTheAlphabet)
{
    auto key = QMXEnvelope::getStringWithLength(16);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 16);
    // Length zero is a valid request and gives an empty string, not a missing value.
    EXPECT_EQ(QMXEnvelope::getStringWithLength(0), QString());
    QSet<QChar> seen;
    for (int i = 0; i < 4000; ++i) {
        auto c = QMXEnvelope::getAnCharacter();
        ASSERT_TRUE(c);
        ASSERT_EQ(c->size(), 1);
        ASSERT_TRUE(kAlphabet.contains(*c)) << c->toStdString();
        seen.insert(c->at(0));
    }
    // 4000 draws miss one of 63 characters with a chance of about 1e-25.
    EXPECT_EQ(seen.size(), 63);
}

}  // namespace
