/*
 * Drives a simulated key from the phone's side: a test::Phone identifies a KeySim, opens a session
 * and sends command APDUs, and the tests check the deciphered replies, the key's trace and the
 * card's state. The fixture's make() builds the pair from an adjustable config and connect() does
 * identification and then the session, so make() comes first. transmit() takes plain commands,
 * while exchange() takes finished packets, for tests that need the raw bytes or a malformed
 * request. The flow tests further down build their own key and phone, and one of them runs a
 * signature from PIN entry to RSA verification.
 */
#include "tests/tools/keysim/Phone.h"
#include "tests/tools/keysim/TestKeys.h"
#include "tools/keysim/Card.h"
#include "tools/keysim/KeySim.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <memory>

namespace keysim {
namespace {

// QByteArray::fromHex skips characters that are not hex digits, so blanks in a literal do no harm.
QByteArray hx(const char* t)
{
    return QByteArray::fromHex(QByteArray(t));
}

std::string hexOf(const QByteArray& b)
{
    return b.toHex(' ').toUpper().toStdString();
}

class KeySimTest : public ::testing::Test {
protected:
    // The phone is built on *key_, so the key has to exist first. A second call replaces both,
    // which gives each loop pass a fresh key with no session.
    void make(const std::function<void(KeySimConfig&)>& tweak = {})
    {
        KeySimConfig cfg = test::standardConfig();
        // Calling an empty std::function throws, so the default argument has to be tested for.
        if (tweak)
            tweak(cfg);
        key_ = std::make_unique<KeySim>(cfg);
        phone_ = std::make_unique<test::Phone>(*key_, test::kModelIdentity, test::makerKey().modulus(),
                                               test::makerKey().exponent());
    }
    // A failing ASSERT_TRUE returns from connect() alone: the failure is recorded, but the calling
    // test goes on.
    void connect()
    {
        ASSERT_TRUE(phone_->identify());
        ASSERT_TRUE(phone_->openSession());
    }

    // Declared before phone_ so that the phone, which is built on the key, is destroyed first.
    std::unique_ptr<KeySim> key_;
    std::unique_ptr<test::Phone> phone_;
};

TEST_F(KeySimTest, IdentifiesHandsOutTheSessionKeyAndAnswersBatches)
{
    make();
    connect();
    // Both ends must arrive at the same key, or nothing enciphered after this could be read.
    EXPECT_EQ(phone_->sessionKey(), key_->channel().sessionKey());
    const auto reply = phone_->transmit(
        test::batchOf({hx("00A40000022001"), hx("80FC220001"), hx("80FC020020")}), true);
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(reply->endsWith(hx("9000")));
    // The last two bytes are the status of the whole exchange and belong to no entry, so they come
    // off before the split.
    const auto entries = test::splitBatchReply(reply->left(reply->size() - 2));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(hexOf(entries[0]), "90 00");
    // One data byte, 0x64 = 100, ahead of the entry's own status. KeyStateShowsThroughTheChannel
    // sets the battery to 0 and reads 00 with the same command.
    EXPECT_EQ(hexOf(entries[1]), "64 90 00");
    // The command's last byte asks for 0x20 = 32 bytes; with two status bytes that makes 34.
    ASSERT_EQ(entries[2].size(), 34);
    EXPECT_EQ(entries[2].mid(16, 12), test::kIdentity);
    EXPECT_TRUE(entries[2].endsWith(hx("9000")));
}

// The middle select fails with 6A 82 (file not found), yet the batch goes on to the third command
// and the exchange as a whole still ends in 90 00. The entries must come out the same with
// repeatBatchStatus off and on.
TEST_F(KeySimTest, FailedBatchEntryCarriesItsOwnStatus)
{
    for (bool repeat : {false, true}) {
        make([&](KeySimConfig& c) { c.repeatBatchStatus = repeat; });
        connect();
        const auto reply = phone_->transmit(
            test::batchOf({hx("00A40000022001"), hx("00A40000023F00"), hx("80FC220001")}), true);
        ASSERT_TRUE(reply.has_value());
        EXPECT_TRUE(reply->endsWith(hx("9000")));
        const auto entries = test::splitBatchReply(reply->left(reply->size() - 2));
        ASSERT_EQ(entries.size(), 3u) << repeat;
        EXPECT_EQ(hexOf(entries[1]), "6A 82");
        EXPECT_EQ(hexOf(entries[2]), "64 90 00");
    }
}

TEST_F(KeySimTest, IdentificationOfAnotherModelDoesNotMatch)
{
    // Changes the key's side alone; make() still tells the phone to expect test::kModelIdentity.
    make([](KeySimConfig& c) { c.card.modelIdentity = hx("0102030405060708"); });
    EXPECT_FALSE(phone_->identify());
}

TEST_F(KeySimTest, LongAnswersTravelInSubFrames)
{
    make([](KeySimConfig& c) { c.partSize = 100; });
    connect();
    ASSERT_TRUE(phone_->transmit(hx("00A4000002A001"))->endsWith(hx("9000")));
    // The trailing 00 01 62 is an extended length, 0x162 = 354 bytes. With two status bytes that
    // is 356, padded to 360 for the cipher, which splits into 100 + 100 + 100 + 60: a first part
    // and three sub-frames.
    const auto reply = phone_->transmit(hx("80B00000000162"));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->left(354), key_->withCard([](Card& c) { return c.tokenInformation(); }));
    EXPECT_EQ(phone_->subFrames(), 3);  // 360 enciphered bytes in parts of 100
    // A sub-frame beyond the last part is rejected.
    quint8 status = 0;
    // The second argument is the sub-frame's index; 9 lies far beyond the four parts there are.
    EXPECT_FALSE(phone_->exchange(test::subFrameRequest(1, 9), &status).has_value());
    EXPECT_EQ(status, 0xFF);
}

TEST_F(KeySimTest, GetResponseModeHoldsBackTheRest)
{
    make([](KeySimConfig& c) { c.getResponseChunk = 50; });
    connect();
    phone_->transmit(hx("00A4000002A001"));
    const auto reply = phone_->transmit(hx("80B00000000162"));
    ASSERT_TRUE(reply.has_value());
    // 354 bytes cannot fit in one chunk of 50, but the caller still gets a single answer with a
    // single status at its end; the fetching of the rest shows in the trace alone.
    EXPECT_EQ(*reply, key_->withCard([](Card& c) { return c.tokenInformation(); }) + hx("9000"));
    EXPECT_GE(key_->trace().linesStartingWith(QStringLiteral("cmd: GET RESPONSE")).size(), 2);
}

TEST_F(KeySimTest, WrongLeModeIsRepeatedWithTheRightLength)
{
    make([](KeySimConfig& c) { c.card.strictLe = true; });
    connect();
    // Asks for 5 bytes where the answer has 1. The key replies 6C 01, naming the right length, and
    // the phone repeats the command with it, so the caller sees just the good answer.
    EXPECT_EQ(hexOf(*phone_->transmit(hx("80FC220005"))), "64 90 00");
    EXPECT_EQ(key_->trace().linesStartingWith(QStringLiteral("rsp: 6C 01")).size(), 1);
}

// A renewed session key ends the security state but not the file the phone
// selected: it reads on in it.
TEST_F(KeySimTest, ANewSessionKeepsTheSelectedFileButNotThePin)
{
    make();
    connect();
    const auto selected = phone_->transmit(test::batchOf({hx("00A4000002A001")}), true);
    ASSERT_TRUE(selected.has_value());
    // No select follows this second openSession(), so the read below depends on the file chosen in
    // the first session.
    ASSERT_TRUE(phone_->openSession());
    const auto read = phone_->transmit(hx("80B0000008"), false);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), 10);
    EXPECT_TRUE(read->endsWith(hx("9000"))) << hexOf(*read);
    EXPECT_FALSE(key_->withCard([](Card& card) { return card.pinVerified(); }));
}

TEST_F(KeySimTest, RepeatsTheLastAnswerOnRequest)
{
    make();
    connect();
    // Pads, enciphers and wraps by hand, because the comparison below needs the answer as it was
    // sent, still enciphered.
    const QByteArray packet = test::apduPacket(test::desChain(phone_->sessionKey(), test::padCommand(hx("80FC220001")), true), false);
    const auto first = phone_->exchange(packet);
    const auto again = phone_->exchange(test::handshakePacket(1));
    ASSERT_TRUE(first && again);
    EXPECT_EQ(*again, *first);
    // One trace line for two answers shows that the repeat came from the stored answer and the
    // command did not run twice.
    EXPECT_EQ(key_->trace().linesStartingWith(QStringLiteral("cmd: 80 FC 22 00")).size(), 1);
}

// Refusals come at three levels: status FF when there is no session, an enciphered 69 88 when the
// padding is wrong, and no answer at all to a broken packet.
TEST_F(KeySimTest, CommandsWithoutSessionOrWithBadPaddingAreRefused)
{
    make();
    quint8 status = 0;
    EXPECT_FALSE(phone_->exchange(test::apduPacket(QByteArray(8, '\1'), false), &status).has_value());
    EXPECT_EQ(status, 0xFF);
    connect();
    // Enciphered without the 80 padding.
    const auto a = phone_->exchange(test::apduPacket(test::desChain(phone_->sessionKey(), hx("80FC220001000000"), true), false));
    ASSERT_TRUE(a.has_value());
    // The eight bytes sent fill a whole cipher block, so it is the missing 80 marker that is
    // refused, not the length. A session exists, so the refusal itself has to be deciphered.
    EXPECT_EQ(hexOf(test::unpadReply(test::desChain(phone_->sessionKey(), *a, false))), "69 88");
    // The packet announces 7 more bytes but stops after the type byte.
    EXPECT_FALSE(key_->handle(hx("F5540713")).has_value());
}

TEST_F(KeySimTest, KeyStateShowsThroughTheChannel)
{
    make([](KeySimConfig& c) {
        c.card.battery = 0;
        c.card.triesLeft = 0;
    });
    connect();
    const auto reply = phone_->transmit(test::batchOf({hx("00A40000022001"), hx("80FC220001"), hx("80FC040002110B")}), true);
    const auto entries = test::splitBatchReply(reply->left(reply->size() - 2));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(hexOf(entries[1]), "00 90 00");
    // The low four bits follow triesLeft: 0 here, 6 in the signing conversation below, which uses
    // the standard config.
    EXPECT_EQ(hexOf(entries[2]), "60 90 00");
}

// Each injected fault spoils one answer; the exchange after it is normal again.
TEST_F(KeySimTest, ScriptedAnswerFaults)
{
    make();
    connect();
    const QByteArray k = phone_->sessionKey();
    auto packetFor = [&](const char* apdu) { return test::apduPacket(test::desChain(k, test::padCommand(hx(apdu)), true), false); };
    // Reads the card directly, so a command's effect can be checked even when its answer was lost.
    auto orientation = [&] { return key_->withCard([](Card& c) { return c.config().orientation; }); };

    // Rejected: status FF and the command does not run.
    key_->injectFault(AnswerFault::Reject);
    quint8 status = 0;
    EXPECT_FALSE(phone_->exchange(packetFor("80FC25000101"), &status).has_value());
    EXPECT_EQ(status, 0xFF);
    EXPECT_EQ(orientation(), 0);

    // Dropped: the command runs, nothing is heard, the answer can be asked for again.
    key_->injectFault(AnswerFault::Drop);
    EXPECT_FALSE(phone_->exchange(packetFor("80FC25000101")).has_value());
    EXPECT_EQ(orientation(), 1);
    const auto again = phone_->exchange(test::handshakePacket(1));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(hexOf(test::unpadReply(test::desChain(k, *again, false))), "90 00");

    // Stale: the previous answer comes instead of this one.
    const auto battery = phone_->exchange(packetFor("80FC220001"));
    // The battery answer just received is now the previous one, so the orientation query must get
    // it back byte for byte.
    key_->injectFault(AnswerFault::Stale);
    const auto stale = phone_->exchange(packetFor("80FC250101"));
    ASSERT_TRUE(battery && stale);
    EXPECT_EQ(*stale, *battery);
    // And the one after is the right one again.
    EXPECT_EQ(hexOf(test::unpadReply(test::desChain(k, *phone_->exchange(packetFor("80FC250101")), false))), "01 90 00");
}

}  // namespace
}  // namespace keysim

namespace keysim {
namespace {

TEST(KeySimFlowTest, FixedSessionKeyIsTheOneThePhoneUnwraps)
{
    KeySimConfig cfg = test::standardConfig();
    cfg.fixedSessionKey = QByteArray::fromHex("0123456789ABCDEF");
    KeySim key(cfg);
    test::Phone phone(key, test::kModelIdentity, test::makerKey().modulus(), test::makerKey().exponent());
    ASSERT_TRUE(phone.identify());
    ASSERT_TRUE(phone.openSession());
    EXPECT_EQ(phone.sessionKey(), cfg.fixedSessionKey);
}

// The phone's whole signing conversation through the enciphered channel: the
// PIN-information batch, VERIFY, the signing batch, the button polls, the fetch.
TEST(KeySimFlowTest, SigningConversationEndsWithAVerifyingSignature)
{
    KeySimConfig cfg = test::standardConfig();
    // The 2 makes the first two button polls below answer 69 85; the third reports the
    // confirmation.
    cfg.card.decisions = {Decision{Decision::Kind::Confirm, 2, 0}};
    KeySim key(cfg);
    test::Phone phone(key, test::kModelIdentity, test::makerKey().modulus(), test::makerKey().exponent());
    ASSERT_TRUE(phone.identify());
    ASSERT_TRUE(phone.openSession());
    auto h = [](const char* t) { return QByteArray::fromHex(QByteArray(t)); };

    const auto info = phone.transmit(test::batchOf({h("00A40000022001"), h("80FC220001"), h("80FC040002110B"),
                                                    h("80FC250101"), h("80E62F0100"), h("0084000008")}), true);
    ASSERT_TRUE(info.has_value());
    const auto entries = test::splitBatchReply(info->left(info->size() - 2));
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(static_cast<quint8>(entries[2][0]) & 0x0F, 6);
    const QByteArray blob = entries[4].left(entries[4].size() - 2);
    const QByteArray challenge = entries[5].left(entries[5].size() - 2);
    ASSERT_EQ(challenge.size(), 8);
    // The PIN block depends on the challenge from this very batch. Both inputs have had their
    // status bytes cut off above.
    const auto block = test::pinBlock(blob, test::kPin, challenge);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(phone.transmit(h("00200B1180") + *block)->toHex(), "9000");

    const QByteArray message = QStringLiteral("<message><data>customerId:C0012345userId:U0001</data><show>登录</show></message>").toUtf8();
    QByteArray piece = h("002A9080");
    // The length is a single byte, so the message may not exceed 255 bytes. This one has 82
    // (0x52), with three bytes for each of the two Chinese characters.
    piece.append(static_cast<char>(message.size()));
    const auto signing = phone.transmit(test::batchOf({h("80FC19000104"), h("002241B6078001128402022300"), piece + message,
                                                       h("002A9E0080")}), true);
    ASSERT_TRUE(signing.has_value());
    // The PSO's 90 01 is the exchange's status.
    EXPECT_TRUE(signing->endsWith(h("9001")));
    EXPECT_EQ(phone.transmit(h("8036000003"))->toHex(), "6985");
    EXPECT_EQ(phone.transmit(h("8036000003"))->toHex(), "6985");
    EXPECT_EQ(phone.transmit(h("8036000003"))->toHex(), "0100009000");
    const auto fetched = phone.transmit(h("8038000000"));
    ASSERT_TRUE(fetched.has_value());
    ASSERT_EQ(fetched->size(), 130);
    // Verify: signature^e mod n carries the SHA-1 DigestInfo of the message.
    const QByteArray em = test::rawPublic(test::userKey1024().modulus(), test::userKey1024().exponent(), fetched->left(128));
    // A 15-byte prefix and the 20-byte hash make 35 bytes. PKCS#1 v1.5 puts them at the very end
    // of the 128-byte block, which starts with 00 01.
    const QByteArray digestInfo = h("3021300906052B0E03021A05000414") + QCryptographicHash::hash(message, QCryptographicHash::Sha1);
    EXPECT_EQ(em.right(digestInfo.size()), digestInfo);
    EXPECT_EQ(em.left(2), h("0001"));
    // Just the text inside the show element is displayed; the data element is signed but not
    // shown.
    EXPECT_EQ(key.trace().linesStartingWith(QStringLiteral("show: ")), QStringList{QStringLiteral("show: 登录")});
}

}  // namespace
}  // namespace keysim

namespace keysim {
namespace {

// The same key first fails and then matches after its config is edited in place, so the identity
// has to be read at each exchange and not kept from construction.
TEST(KeySimFlowTest, CardChangesBetweenExchangesAreSeen)
{
    KeySim key(test::standardConfig());
    test::Phone phone(key, QByteArray::fromHex("1122334455667788"), test::makerKey().modulus(), test::makerKey().exponent());
    EXPECT_FALSE(phone.identify());
    key.withCard([](Card& c) { c.config().modelIdentity = QByteArray::fromHex("1122334455667788"); });
    EXPECT_TRUE(phone.identify());
}

}  // namespace
}  // namespace keysim
