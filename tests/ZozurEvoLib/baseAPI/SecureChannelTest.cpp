/*
 * Sends plain commands through im_SendToCOS and im_TransmitAPDU and checks what comes back and
 * what went over the transport. A test either starts the simulated key with start(), optionally
 * with its own configuration, or takes a scripted one whose replies it sets by lambda. The first
 * command triggers handshake and session-key fetch, and later ones reuse that key until a replug.
 * The tests then cover follow-up commands, status words, padding, size limits and the mapping of
 * transport results to the library's codes.
 */
#include "ZozurEvoLib/baseAPI/QWVCardCommand.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransportCode.h"
#include "ZozurEvoLib/baseAPI/QWVChannelCode.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "ZozurEvoLib/baseAPI/QWVStatusWord.h"
#include "ZozurEvoLib/baseAPI/QWVSecureChannel.h"
#include "tests/ZozurEvoLib/baseAPI/KeyFixture.h"

namespace {

// A command without data and with Le 01; the simulated key answers it with one byte and the
// status, 64 90 00.
const QByteArray kBattery = QByteArray::fromHex("80FC220001");

struct Sent {
    std::uint32_t result;
    QByteArray reply;
};

// On success the reply holds data and status word. On failure it holds the length the call left
// behind, as decimal text, so a test can also check the reported size.
Sent sendToCOS(const QByteArray& command, std::uint32_t capacity = QWV_PLAIN_REPLY, bool batch = false)
{
    // One byte more than is announced, so that even a capacity of 0 gives a valid buffer pointer.
    std::vector<std::uint8_t> reply(capacity + 1);
    std::uint32_t len = capacity;
    const std::uint32_t r = im_SendToCOS(reinterpret_cast<const std::uint8_t*>(command.constData()),
                                         std::uint32_t(command.size()), reply.data(), &len, 0, batch);
    return {r, r == 0 ? QByteArray(reinterpret_cast<const char*>(reply.data()), len) : QByteArray::number(len)};
}

// Shares its name with the simulator's channel, so that one has to be written as
// keysim::SecureChannel in here.
class SecureChannel : public KeyFixture {};

TEST_F(SecureChannel, FirstExchangeIdentifiesTheKeyAndFetchesASessionKeyOnce)
{
    start();
    EXPECT_EQ(sendToCOS(kBattery).result, 0u);
    EXPECT_EQ(sendToCOS(kBattery).reply, QByteArray::fromHex("649000"));
    // Two calls but one handshake and one key fetch: the second command goes straight out under
    // the existing session key.
    EXPECT_EQ(transport_->sent(),
              (QStringList{"handshake", "session key", "command", "command"}));
    EXPECT_EQ(commands(), (QStringList{"00 47 47 4B 80 (session key)", "80 FC 22 00 Le 01", "80 FC 22 00 Le 01"}));
}

TEST_F(SecureChannel, APlugInNegotiatesAFreshKey)
{
    start();
    ASSERT_EQ(sendToCOS(kBattery).result, 0u);
    transport_->replug();
    EXPECT_EQ(sendToCOS(kBattery).result, 0u);
    // One fetch before the replug and one after it; a session key from before the replug must not
    // be used again.
    EXPECT_EQ(transport_->countSent("session key"), 2);
}

TEST_F(SecureChannel, AnotherModelIsRefusedAndNothingGoesOutEnciphered)
{
    auto config = keysim::test::standardConfig();
    config.card.modelIdentity = QByteArray::fromHex("4F54484552000001");
    start(config);
    EXPECT_EQ(sendToCOS(kBattery).result, QWVValue(QWVChannelCode::IdentificationFailed));
    // The transport's flag is spent; the channel still knows it has no key.
    EXPECT_EQ(sendToCOS(kBattery).result, QWVValue(QWVChannelCode::IdentificationFailed));
    // Each call tries the identification again and stops there: two handshakes, no session-key
    // request and no command.
    EXPECT_EQ(transport_->sent(), (QStringList{"handshake", "handshake"}));
    EXPECT_FALSE(QWVHasSessionKey());
}

TEST_F(SecureChannel, AnIdentificationWithAWrongCheckByteIsRefused)
{
    auto& key = scripted();
    // Flipping one bit of the last byte leaves the length and all other bytes as they were, so
    // nothing but the check byte can cause the refusal.
    key.identification[key.identification.size() - 1] = char(key.identification.back() ^ 0x01);
    EXPECT_EQ(sendToCOS(kBattery).result, QWVValue(QWVChannelCode::IdentificationFailed));
    EXPECT_EQ(key.sessionKeyRequests, 0);
    EXPECT_EQ(key.enciphered, 0);
    // needKey is not set again here, so the channel must remember by itself that it still lacks a
    // session key.
    key.identification = keysim::SecureChannel::identificationAnswer(keysim::test::kModelIdentity);
    EXPECT_EQ(sendToCOS(kBattery).result, 0u);
    EXPECT_EQ(key.enciphered, 1);
}

TEST_F(SecureChannel, HandshakeAndKeyFetchFailuresKeepTheChannelClosed)
{
    // Each row fails one stage and leaves the other at 0. The same kind of failure can map
    // differently by stage: a time-out gives IdentificationTimeOut in the handshake but the
    // library's TimeOut in the key fetch. An unlisted transport result is added to the
    // SingleFailed base, so 1 becomes 0x60020001.
    const struct {
        const char* name;
        std::uint32_t handshake;
        std::uint32_t keyFetch;
        std::uint32_t result;
    } cases[] = {
        {"time-out during identification", QWVValue(QWVLibraryCode::TimeOut), 0, QWVValue(QWVChannelCode::IdentificationTimeOut)},
        {"no key", QWVValue(QWVTransportCode::Removed), 0, QWVValue(QWVLibraryCode::NoDevice)},
        {"other transport failure", 1, 0, 0x60020001},
        {"key fetch: no key", 0, QWVValue(QWVLibraryCode::NoDevice), QWVValue(QWVLibraryCode::NoDevice)},
        {"key fetch: time-out", 0, QWVValue(QWVTransportCode::TimeOut), QWVValue(QWVLibraryCode::TimeOut)},
        {"key fetch: rejected", 0, 1, 0x60020001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& key = scripted();
        key.handshakeResult = c.handshake;
        key.sessionKeyResult = c.keyFetch;
        EXPECT_EQ(sendToCOS(kBattery).result, c.result);
        EXPECT_EQ(key.enciphered, 0);
        EXPECT_FALSE(QWVHasSessionKey());
    }
}

TEST_F(SecureChannel, AMakerKeyThatIsNotSetGivesACryptoFailure)
{
    start();
    // Changed after start(), so the exchange itself has to notice it when it needs the maker key,
    // and must stop before any command is enciphered.
    kit::core::Settings::shared().set(QStringLiteral("zozur.channel.makerModulus"), QString());
    EXPECT_EQ(sendToCOS(kBattery).result, QWVValue(QWVLibraryCode::CryptoFailed));
    EXPECT_EQ(transport_->countSent("command"), 0);
}

TEST_F(SecureChannel, TheWrongMakerKeyFailsTheExchange)
{
    start();
    useMakerKey(keysim::test::pinKey());
    // The key cannot read the command and answers under its own key.
    EXPECT_NE(sendToCOS(kBattery).result, 0u);
}

TEST_F(SecureChannel, MoreDataIsFetchedWithGetResponseAndJoined)
{
    auto config = keysim::test::standardConfig();
    // The command asks for 0x20, which is 32 bytes. The first 10 arrive at once and the other 22,
    // written as 16 in hex, are fetched by a single GET RESPONSE. Joined with the final status
    // word, that makes 34 bytes.
    config.getResponseChunk = 10;
    start(config);
    const Sent s = sendToCOS(QByteArray::fromHex("80FC020020"));
    ASSERT_EQ(s.result, 0u);
    EXPECT_EQ(s.reply.size(), 34);
    EXPECT_EQ(s.reply.mid(16, 12), keysim::test::kIdentity);
    EXPECT_EQ(s.reply.right(2), QByteArray::fromHex("9000"));
    EXPECT_EQ(commandsStartingWith(QStringLiteral("GET RESPONSE")),
              (QStringList{"GET RESPONSE 16"}));
}

TEST_F(SecureChannel, GetResponseAsksForTheAnnouncedLengthOr128)
{
    auto& key = scripted();
    int calls = 0;
    key.respond = [&](const QByteArray&, bool) {
        ++calls;
        // 61 00 announces no length, so the follow-up asks for 0x80, which is 128; 61 0A leads to
        // Le 0A. The 61 xx words are dropped when the pieces are joined and the last 90 00 stays.
        return calls == 1 ? QByteArray::fromHex("AA6100") : calls == 2 ? QByteArray::fromHex("BB610A") : QByteArray::fromHex("CC9000");
    };
    const Sent s = sendToCOS(kBattery);
    ASSERT_EQ(s.result, 0u);
    EXPECT_EQ(s.reply, QByteArray::fromHex("AABBCC9000"));
    ASSERT_EQ(key.plainCommands.size(), 3);
    EXPECT_EQ(key.plainCommands[1], QByteArray::fromHex("00C0000080"));
    EXPECT_EQ(key.plainCommands[2], QByteArray::fromHex("00C000000A"));
    // The caller's time-out of 0 applies to its own command only; the follow-ups carry 10000.
    EXPECT_EQ(key.timeouts, (QList<int>{0, 10000, 10000}));
}

TEST_F(SecureChannel, AGetResponseWithTheWrongLeIsRepeatedOnce)
{
    auto& key = scripted();
    // The script keeps no state and goes by the command alone: the first gets AA and 61 05, the
    // GET RESPONSE with Le 05 gets 6C 03, and its repeat with Le 03 gets BB CC DD. That makes
    // three transmissions, and the refused one adds nothing to the reply.
    key.respond = [](const QByteArray& plain, bool) {
        if (plain == QByteArray::fromHex("00C0000005"))
            return QByteArray::fromHex("6C03");
        if (plain == QByteArray::fromHex("00C0000003"))
            return QByteArray::fromHex("BBCCDD9000");
        return QByteArray::fromHex("AA6105");
    };
    const Sent s = sendToCOS(kBattery);
    ASSERT_EQ(s.result, 0u);
    EXPECT_EQ(s.reply, QByteArray::fromHex("AABBCCDD9000"));
    EXPECT_EQ(key.enciphered, 3);
}

TEST_F(SecureChannel, EndlessMoreDataEndsInAnError)
{
    auto& key = scripted();
    // Every answer brings one byte and announces another, so only the follow-up limit can end the
    // exchange: the command itself plus QWV_FOLLOW_UP_LIMIT more.
    key.respond = [](const QByteArray&, bool) { return QByteArray::fromHex("016101"); };
    EXPECT_EQ(sendToCOS(kBattery).result, QWVValue(QWVChannelCode::Malformed));
    EXPECT_EQ(key.enciphered, QWV_FOLLOW_UP_LIMIT + 1);
}

TEST_F(SecureChannel, WrongLeIsRepeatedWithTheRightLeOnce)
{
    auto config = keysim::test::standardConfig();
    config.card.strictLe = true;
    start(config);
    const Sent s = sendToCOS(QByteArray::fromHex("80FC220010"));
    ASSERT_EQ(s.result, 0u);
    EXPECT_EQ(s.reply, QByteArray::fromHex("649000"));
    // The reply has one data byte, so Le 10 is turned down and the repeat carries Le 01. mid(1)
    // skips the session-key request at the head of the trace.
    EXPECT_EQ(commands().mid(1), (QStringList{"80 FC 22 00 Le 10", "80 FC 22 00 Le 01"}));
}

TEST_F(SecureChannel, WrongLeRewritesOnlyACommandThatHasAnLe)
{
    auto& key = scripted();
    // Accepts whatever ends in byte 10 and answers 6C 10 to the rest, so a rewritten command shows
    // up as a success.
    key.respond = [](const QByteArray& plain, bool) {
        return plain.endsWith('\x10') ? QByteArray::fromHex("0102039000") : QByteArray::fromHex("6C10");
    };
    // 6C 10 after a command ending in Le 00 resends it with Le 10.
    EXPECT_EQ(sendToCOS(QByteArray::fromHex("80FC020000")).reply, QByteArray::fromHex("0102039000"));
    // A command with data and no Le keeps its data.
    key.plainCommands.clear();
    // Here 02 is Lc and 11 0B are data. Writing 10 over the last byte would damage the data, and
    // the script would then report success; 6C 10 after a single transmission proves the command
    // was left alone.
    EXPECT_EQ(sendToCOS(QByteArray::fromHex("80FC040002110B")).result, 0x6C10u);
    EXPECT_EQ(key.plainCommands.size(), 1);
    // A batch is never rewritten.
    EXPECT_EQ(sendToCOS(QByteArray::fromHex("000580FC220001"), QWV_PLAIN_REPLY, true).result, 0x6C10u);
    // A second 6C is the answer.
    key.respond = [](const QByteArray&, bool) { return QByteArray::fromHex("6C10"); };
    key.plainCommands.clear();
    EXPECT_EQ(sendToCOS(QByteArray::fromHex("80FC020000")).result, 0x6C10u);
    // The original and one repeat. The second 6C 10 goes back to the caller as the result, which
    // keeps the two sides from looping.
    EXPECT_EQ(key.plainCommands.size(), 2);
    // 6C with data before it is malformed.
    key.respond = [](const QByteArray&, bool) { return QByteArray::fromHex("016C10"); };
    EXPECT_EQ(sendToCOS(QByteArray::fromHex("80FC020000")).result, QWVValue(QWVChannelCode::Malformed));
}

TEST_F(SecureChannel, StatusWordsAndMalformedRepliesTable)
{
    // 90 00 and 90 01 both count as success with result 0, while a refusal comes back as its own
    // status word. Any other 90 xx, and a reply too short to hold two status bytes, is Malformed.
    const struct {
        const char* name;
        QByteArray plainReply;
        std::uint32_t result;
    } cases[] = {
        {"success", QByteArray::fromHex("019000"), 0},
        {"waiting for the button", QByteArray::fromHex("9001"), 0},
        {"90 02", QByteArray::fromHex("9002"), QWVValue(QWVChannelCode::Malformed)},
        {"refusal", QByteArray::fromHex("6A82"), 0x6A82},
        {"one byte", QByteArray::fromHex("90"), QWVValue(QWVChannelCode::Malformed)},
        {"empty", QByteArray(), QWVValue(QWVChannelCode::Malformed)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& key = scripted();
        // Holds c by reference, which is enough because the lambda is called within this pass and
        // the next pass sets its own.
        key.respond = [&](const QByteArray&, bool) { return c.plainReply; };
        EXPECT_EQ(sendToCOS(kBattery).result, c.result);
    }
}

TEST_F(SecureChannel, BadPaddingIsAnErrorNotAStatus)
{
    auto& key = scripted();
    // The block contains 90 00 but no 80 byte in front of the zeros, so the result must be an
    // error and not a status picked out of the bytes. The second reply has that 80 but is only
    // seven bytes long.
    key.rawReply = [](const QByteArray&) { return QByteArray::fromHex("0190000000000000"); };
    EXPECT_EQ(sendToCOS(kBattery).result, QWVValue(QWVChannelCode::Malformed));
    key.rawReply = [](const QByteArray&) { return QByteArray::fromHex("01900080000000"); };  // not whole blocks
    EXPECT_EQ(sendToCOS(kBattery).result, QWVValue(QWVChannelCode::Malformed));
}

TEST_F(SecureChannel, ReplyCapacityIsHonouredToTheByte)
{
    auto& key = scripted();
    key.respond = [](const QByteArray&, bool) { return QByteArray::fromHex("0102039000"); };
    // Three data bytes and the status word fill a capacity of 5 exactly. With 4 nothing is cut:
    // the call fails and sets the length to the 5 bytes it needs, which the helper returns as the
    // text "5".
    EXPECT_EQ(sendToCOS(kBattery, 5).reply, QByteArray::fromHex("0102039000"));
    const Sent small = sendToCOS(kBattery, 4);
    EXPECT_EQ(small.result, QWVValue(QWVLibraryCode::ReplyTooLarge));
    EXPECT_EQ(small.reply, QByteArray("5"));
    std::uint8_t r[8];
    EXPECT_EQ(im_SendToCOS(reinterpret_cast<const std::uint8_t*>(kBattery.constData()), 5, r, nullptr, 0, false),
              QWVValue(QWVChannelCode::NoReplyLength));
}

TEST_F(SecureChannel, TransportResultsOfEncipheredCommands)
{
    // 5 and 12 are the transport's TimeOut and Removed and are translated into the library's
    // codes. The library's NoDevice passes unchanged, but another number from the same range,
    // 0x60010014, becomes TransportFailed just as 1 does.
    const struct {
        std::uint32_t transport;
        std::uint32_t result;
    } cases[] = {
        {5, QWVValue(QWVLibraryCode::TimeOut)}, {12, QWVValue(QWVLibraryCode::NoDevice)}, {QWVValue(QWVLibraryCode::NoDevice), QWVValue(QWVLibraryCode::NoDevice)}, {1, QWVValue(QWVChannelCode::TransportFailed)}, {0x60010014, QWVValue(QWVChannelCode::TransportFailed)},
    };
    for (const auto& c : cases) {
        auto& key = scripted();
        // Opens the session first so that the forced result hits a command and not the
        // negotiation. This also needs scripted() to give a key without the previous row's
        // commandResult.
        ASSERT_EQ(sendToCOS(kBattery).result, 0u);
        key.commandResult = c.transport;
        EXPECT_EQ(sendToCOS(kBattery).result, c.result) << c.transport;
    }
}

TEST_F(SecureChannel, OverlongRepliesAndCommandsAreRefused)
{
    auto& key = scripted();
    // 3082 bytes with the status word. An overlong reply is ReplyTooLarge, while an overlong
    // command is the caller's mistake and gives BadArgument.
    key.respond = [](const QByteArray&, bool) { return QByteArray(3080, '\x01') + QByteArray::fromHex("9000"); };
    EXPECT_EQ(sendToCOS(kBattery).result, QWVValue(QWVLibraryCode::ReplyTooLarge));
    EXPECT_EQ(sendToCOS(QByteArray(2048, '\x01')).result, QWVValue(QWVLibraryCode::BadArgument));
}

TEST_F(SecureChannel, TransmitAPDUKeepsTheLibrarysCodes)
{
    start();
    std::uint8_t reply[8];
    std::uint32_t len = sizeof reply;
    ASSERT_EQ(im_TransmitAPDU(APDU(0x80, 0xFC, 0x22, 0x00, 0, nullptr, 1), reply, &len, 0), QWVValue(QWVStatusWord::Ok));
    // The answer is lost on every try: a time-out, not its low 16 bits.
    sim_->injectFault(keysim::AnswerFault::Drop, 3);
    // len is capacity on the way in and length on the way out, so it has to be set again before
    // each call.
    len = sizeof reply;
    // TimeOut is 0x60010003; cut to 16 bits it would be 0x0003, which is no status word.
    EXPECT_EQ(im_TransmitAPDU(APDU(0x80, 0xFC, 0x22, 0x00, 0, nullptr, 1), reply, &len, 0), QWVValue(QWVLibraryCode::TimeOut));
}

TEST_F(SecureChannel, TransmitSeparatesDataAndStatus)
{
    start();
    std::uint8_t reply[8];
    std::uint32_t len = sizeof reply;
    EXPECT_EQ(im_TransmitAPDU(APDU(0x80, 0xFC, 0x22, 0x00, 0, nullptr, 1), reply, &len, 0), QWVValue(QWVStatusWord::Ok));
    // The status word is the return value here, so len counts the data alone: 1, where
    // im_SendToCOS would report 3.
    EXPECT_EQ(len, 1u);
    EXPECT_EQ(reply[0], 0x64);
    // A reply above the announced capacity is refused, not cut.
    len = 8;
    EXPECT_EQ(im_TransmitAPDU(APDU(0x80, 0xFC, 0x02, 0x00, 0, nullptr, 0x20), reply, &len, 0), QWVValue(QWVLibraryCode::ReplyTooLarge));
    // The length needed is reported without the status word: 0x20 data bytes, not 34.
    EXPECT_EQ(len, 32u);
}

}  // namespace
