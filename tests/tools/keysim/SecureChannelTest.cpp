/*
 * Checks SecureChannel against the phone-side helpers, which do the same cryptography in separate
 * code, so an error shared by both directions of the channel still shows. The tests go from the
 * identification answer through opening a session to the chained DES and its padding. A channel
 * has no key until openSession() succeeds, so the tests that decipher open one first and seal
 * their input with its session key.
 */
#include "tests/tools/keysim/Phone.h"
#include "tests/tools/keysim/TestKeys.h"
#include "tools/keysim/SecureChannel.h"

#include <gtest/gtest.h>

namespace keysim {
namespace {

// fromHex skips spaces, so longer values can be written block by block.
QByteArray hx(const char* t)
{
    return QByteArray::fromHex(QByteArray(t));
}

TEST(SecureChannelTest, IdentificationAnswerIsLengthIdentityAndXor)
{
    const QByteArray a = SecureChannel::identificationAnswer(test::kModelIdentity);
    ASSERT_EQ(a.size(), 10);
    // The leading 9 counts what follows it: eight identity bytes and the XOR byte.
    EXPECT_EQ(static_cast<quint8>(a[0]), 0x09);
    EXPECT_EQ(a.mid(1, 8), test::kModelIdentity);
    quint8 x = 0;
    for (int i = 0; i < 9; ++i)
        x ^= static_cast<quint8>(a[i]);
    EXPECT_EQ(static_cast<quint8>(a[9]), x);
}

TEST(SecureChannelTest, SessionKeyUnwrapsWithTheMakersPublicKey)
{
    SecureChannel channel;
    const auto reply = channel.openSession(test::makerKey());
    ASSERT_TRUE(reply.has_value());
    ASSERT_EQ(reply->size(), 130);
    EXPECT_TRUE(reply->endsWith(hx("9000")));
    const QByteArray plain = test::rawPublic(test::makerKey().modulus(), test::makerKey().exponent(), reply->left(128));
    EXPECT_EQ(plain.left(8), channel.sessionKey());
    // A second session has another key.
    SecureChannel other;
    ASSERT_TRUE(other.openSession(test::makerKey()).has_value());
    EXPECT_NE(other.sessionKey(), channel.sessionKey());
}

TEST(SecureChannelTest, FixedSessionKeyIsHandedOut)
{
    SecureChannel channel;
    const QByteArray fixed = hx("0123456789ABCDEF");
    const auto reply = channel.openSession(test::makerKey(), fixed);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(test::rawPublic(test::makerKey().modulus(), test::makerKey().exponent(), reply->left(128)).left(8), fixed);
    // A key that would not fit below the modulus cannot be wrapped.
    EXPECT_FALSE(channel.openSession(test::makerKey(), hx("FFFFFFFFFFFFFFFF")).has_value());
    // The failed call also ends the session that the first call opened on this channel.
    EXPECT_FALSE(channel.hasSession());
}

// Block 0 under K0 = 0123456789ABCDEF, block 1 under K0 XOR C0 = 3E874BED11E685FA;
// computed with `openssl enc -des-ecb -provider legacy -provider default -nopad -K <key>`
// (block 0 is also the classic DES example "Now is t" -> 3FA40E8A984D4815).
TEST(SecureChannelTest, FirstBlockIsPlainDesAndLaterBlocksChainTheKey)
{
    const QByteArray key = hx("0123456789ABCDEF");
    const QByteArray two = QByteArray("Now is t") + QByteArray("he time ");
    const QByteArray cipher = SecureChannel::chain(key, two, true);
    EXPECT_EQ(cipher.toHex().toUpper(), "3FA40E8A984D4815" "39F7382D7C2908D8");
    EXPECT_EQ(cipher, test::desChain(key, two, true));
    // The second block is not under K0 itself.
    EXPECT_NE(cipher.mid(8), SecureChannel::chain(key, two.mid(8), true));
    EXPECT_EQ(SecureChannel::chain(key, cipher, false), two);
}

TEST(SecureChannelTest, RoundTripsBothWaysWithThePhone)
{
    SecureChannel channel;
    ASSERT_TRUE(channel.openSession(test::makerKey()).has_value());
    const QByteArray k = channel.sessionKey();
    // The lengths lie on both sides of the block size. Padding always adds at least one byte, so 7
    // gives 8, 8 gives 16 and 300 gives 304.
    for (int n : {1, 5, 7, 8, 9, 16, 300}) {
        QByteArray command(n, '\0');
        for (int i = 0; i < n; ++i)
            command[i] = static_cast<char>(i * 7 + 1);
        const QByteArray sent = test::desChain(k, test::padCommand(command), true);
        EXPECT_EQ(sent.size(), (n / 8 + 1) * 8) << n;
        EXPECT_EQ(channel.decipher(sent), command) << n;
        const QByteArray answer = channel.encipher(command + hx("9000"));
        EXPECT_EQ(test::unpadReply(test::desChain(k, answer, false)), command + hx("9000")) << n;
    }
}

TEST(SecureChannelTest, RefusesLoosePaddingAndPartialBlocks)
{
    SecureChannel channel;
    EXPECT_FALSE(channel.decipher(QByteArray(8, '\1')).has_value());  // no session
    ASSERT_TRUE(channel.openSession(test::makerKey()).has_value());
    const QByteArray k = channel.sessionKey();
    // Enciphers without adding padding, so the last bytes of each plain text are themselves the
    // padding under test.
    auto sealed = [&](const char* plainHex) { return test::desChain(k, hx(plainHex), true); };
    // A single 80 at the end of a full block is the shortest valid padding.
    EXPECT_TRUE(channel.decipher(sealed("80A4000002A00180")).has_value());
    EXPECT_FALSE(channel.decipher(sealed("00A4000002A00100")).has_value());  // no 80
    EXPECT_FALSE(channel.decipher(sealed("00A4000002A00181")).has_value());  // 81 is no padding
    // The 80 is followed by fifteen zeros, so the last block is all padding and holds no marker.
    // unpadReply() would strip this; the channel must refuse it.
    EXPECT_FALSE(channel.decipher(sealed("0102030405060708 8000000000000000 0000000000000000")).has_value());
    EXPECT_FALSE(channel.decipher(sealed("00A4000002A00180").left(7)).has_value());
    EXPECT_FALSE(channel.decipher(QByteArray()).has_value());
}

}  // namespace
}  // namespace keysim
