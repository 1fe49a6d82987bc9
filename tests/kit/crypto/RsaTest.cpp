/*
 * Encrypts with the public key read from a certificate and opens the result with the matching
 * private key from the test bank's KeyPair. One 2048-bit pair is generated for the whole suite and
 * shared by its tests, which treat it as read-only. Other tests cover size limits, the raw
 * operation, damaged or missing certificates, and keys from two certificates used in turn.
 */
#include "kit/crypto/Rsa.h"

#include "tools/testbank/protect/KeyPair.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using kit::crypto::Rsa;
using testbank::protect::KeyPair;

namespace {

class RsaTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, because generating a key pair is slow.
    // TearDownTestSuite deletes it after the last one.
    static void SetUpTestSuite() { keys = new KeyPair(*KeyPair::generate(2048)); }
    static void TearDownTestSuite() { delete keys; }
    static QByteArray certificate() { return QByteArray::fromStdString(keys->certificateDer()); }
    static KeyPair* keys;
};

KeyPair* RsaTest::keys = nullptr;

TEST_F(RsaTest, EncryptsOneBlockThatThePrivateKeyOpens)
{
    auto rsa = Rsa::fromCertificateDer(certificate());
    ASSERT_TRUE(rsa);
    EXPECT_EQ(rsa->blockSize(), 256);
    // The longest plain text is 245 bytes: PKCS #1 v1.5 padding takes at least 11 of the block's
    // 256. Empty input is valid too and still fills a block.
    for (const QByteArray& plain : {QByteArray("0123456789abcdef"), QByteArray(), QByteArray(245, 'x')}) {
        auto block = rsa->encryptPkcs1(plain);
        ASSERT_TRUE(block) << plain.size();
        EXPECT_EQ(block->size(), 256);
        auto opened = keys->decryptBlock(block->toStdString());
        ASSERT_TRUE(opened);
        EXPECT_EQ(QByteArray::fromStdString(*opened), plain);
    }
}

TEST_F(RsaTest, PaddingIsRandomised)
{
    auto rsa = Rsa::fromCertificateDer(certificate());
    ASSERT_TRUE(rsa);
    // Fresh random padding goes into each call, so equal plain texts must not give equal blocks.
    EXPECT_NE(rsa->encryptPkcs1("same"), rsa->encryptPkcs1("same"));
}

TEST_F(RsaTest, TooLongInputReportsFailure)
{
    auto rsa = Rsa::fromCertificateDer(certificate());
    ASSERT_TRUE(rsa);
    unsigned long code = 0;
    // One byte over the limit of 245. The failure also has to leave a nonzero error code in the
    // second argument.
    EXPECT_FALSE(rsa->encryptPkcs1(QByteArray(246, 'x'), &code));
    EXPECT_NE(code, 0u);
}

TEST_F(RsaTest, RawPublicOperationNeedsOneWholeBlock)
{
    auto rsa = Rsa::fromCertificateDer(certificate());
    ASSERT_TRUE(rsa);
    QByteArray block(256, '\0');
    // The block is a big-endian number, so this makes it 2, well below the modulus as the
    // operation requires.
    block[255] = 2;
    auto out = rsa->publicRaw(block);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), 256);
    // A short block is refused, not filled up with zeros.
    EXPECT_FALSE(rsa->publicRaw(QByteArray(255, '\1')));
}

TEST_F(RsaTest, MalformedCertificatesGiveNone)
{
    const QByteArray der = certificate();
    EXPECT_FALSE(Rsa::fromCertificateDer(QByteArray()));
    EXPECT_FALSE(Rsa::fromCertificateDer("not a certificate"));
    EXPECT_FALSE(Rsa::fromCertificateDer(der.left(der.size() / 2)));
    QByteArray flipped = der;
    // The second byte opens the length of the outer DER sequence. 0x82 announces two length bytes;
    // flipped to 0xFD it announces 125, so parsing cannot succeed.
    flipped[1] = static_cast<char>(flipped[1] ^ 0x7F);
    EXPECT_FALSE(Rsa::fromCertificateDer(flipped));
}

TEST_F(RsaTest, ReadsCertificateFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("server.cer");
    ASSERT_TRUE(keys->writeCertificate(path.toStdString()));
    EXPECT_TRUE(Rsa::fromCertificateFile(path));
    EXPECT_FALSE(Rsa::fromCertificateFile(dir.filePath("missing.cer")));
    EXPECT_FALSE(Rsa::fromCertificateFile(QString()));
}

}  // namespace

namespace {

TEST_F(RsaTest, EachCertificateGivesItsOwnKeyWhenTheyAlternate)
{
    // Half the key size, so a mix-up of the two keys already shows in blockSize: 128 against 256.
    auto other = KeyPair::generate(1024);
    ASSERT_TRUE(other);
    const QByteArray otherDer = QByteArray::fromStdString(other->certificateDer());
    auto first = Rsa::fromCertificateDer(certificate());
    auto second = Rsa::fromCertificateDer(otherDer);
    auto again = Rsa::fromCertificateDer(certificate());
    ASSERT_TRUE(first && second && again);
    EXPECT_EQ(first->blockSize(), 256);
    EXPECT_EQ(second->blockSize(), 128);
    EXPECT_EQ(again->blockSize(), 256);
    // A key stays usable after another certificate replaced it.
    auto block = second->encryptPkcs1("x");
    ASSERT_TRUE(block);
    EXPECT_EQ(other->decryptBlock(block->toStdString()), std::string("x"));
    // The first key is used after the second, and each block must open with its own private key.
    EXPECT_EQ(keys->decryptBlock(first->encryptPkcs1("y")->toStdString()), std::string("y"));
}

}  // namespace
