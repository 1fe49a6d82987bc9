// The card commands over the whole audio path to the simulated key, with the
// transport's tries, time-outs, previous-result requests, sub-frames, stop
// and unplug, all on the manual clock.

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransportCode.h"
#include "ZozurEvoLib/baseAPI/QWVKeyInfo.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "ZozurEvoLib/baseAPI/QWVPinCommand.h"
#include "ZozurEvoLib/baseAPI/QWVPublicInfo.h"
#include "ZozurEvoLib/baseAPI/QWVSignCommand.h"
#include "ZozurEvoLib/baseAPI/QWVSignUi.h"
#include "kit/core/LogSink.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/AudioJackFixture.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/KeySteps.h"

namespace {

class AudioTransport : public AudioJackFixture {
protected:
    // The hooks are global, so they are cleared here; a signing test's hooks would otherwise stay
    // set for the tests after it.
    ~AudioTransport() override { QWVSignUi::setHooks({}); }

    // Asks through the public call, which brings in the session key as well, unlike identify. The
    // identity is written only on success, so on failure the caller's value stays as it was.
    std::uint32_t deviceId(QByteArray* identity = nullptr)
    {
        std::uint8_t id[12];
        std::uint32_t len = sizeof id;
        const std::uint32_t r = getDeviceID_Multi(id, &len);
        if (identity && r == 0)
            *identity = QByteArray(reinterpret_cast<const char*>(id), len);
        return r;
    }

    // The identification handshake straight through the entry.
    std::uint32_t identify(int timeoutMs = 0, std::uint32_t capacity = 64)
    {
        const std::uint8_t three = 3;
        std::uint8_t answer[64];
        // Goes in as the capacity and comes back as the answer's length. A capacity above 64 would
        // overstate the local array.
        answerLen = capacity;
        return es_transmit(&three, 1, answer, &answerLen, timeoutMs, true, false, 2, true);
    }

    std::uint32_t verifyPin(const QByteArray& pin) { return keysteps::verifyPin(pin); }

    std::uint32_t answerLen = 0;
};

TEST_F(AudioTransport, TheKeysIdentityComesOverTheJack)
{
    start();
    QByteArray identity;
    ASSERT_EQ(deviceId(&identity), 0u);
    EXPECT_EQ(identity, keysim::test::kIdentity);
    // Identification, session key, the command: each one play.
    EXPECT_EQ(port_->plays(), 3);
}

TEST_F(AudioTransport, APinVerifyAndASignatureOverTheJack)
{
    auto config = keysim::test::standardConfig();
    // start takes the config by value, so the key's confirmation has to be queued before it is
    // called.
    config.card.decisions.push_back({keysim::Decision::Kind::Confirm, 1, 0});
    start(config);
    QWVSignUi::setHooks({{}, {}, [] {}, [] {}});
    _PUBLIC_INFO_ST info;
    // The certificate read here is what the signature is checked against at the end, and the PIN
    // is verified before signing.
    ASSERT_EQ(keysteps::readPublicInfo(info), 0u);
    ASSERT_EQ(verifyPin(keysim::test::kPin), 0u);

    const QByteArray message = QByteArrayLiteral("<show>pay 12.00</show>to 6222 0000 1111");
    QByteArray signature;
    ASSERT_EQ(keysteps::sign(info, message, signature), 0u);
    EXPECT_TRUE(keysteps::verifiesWith(info.cert, message, signature));
    // One matching trace line means that the key showed the message once.
    EXPECT_EQ(sim_->trace().linesStartingWith(QStringLiteral("show: ")).size(), 1);
}

TEST_F(AudioTransport, AWrongPinCountsATry)
{
    start();
    // The low digit of a 63Cx status is the number of tries left.
    EXPECT_EQ(verifyPin(QByteArrayLiteral("87654321")), 0x63C5u);  // six tries, five left
}

TEST_F(AudioTransport, FaultsOnTheAnswer)
{
    using F = keysim::AnswerFault;
    // The default is three tries, so one lost answer costs one extra play and three lost answers
    // use up the exchange. The plays column tells a replay from an exchange that ended at once, as
    // it does when the key is pulled out.
    const struct {
        const char* name;
        F fault;
        int times;
        std::uint32_t result;
        int plays;
    } cases[] = {
        {"one answer lost: the command is played again", F::Drop, 1, 0, 2},
        {"answers lost on every try", F::Drop, 3, QWVValue(QWVTransportCode::TimeOut), 3},
        // A late answer is still taken while the replay's try runs.
        {"an answer later than its try", F::Delay, 1, 0, 2},
        // The oldest decoder reads the bad frame as no lead-in: a time-out, then a replay.
        {"a corrupted answer", F::CorruptCrc, 1, 0, 2},
        {"a cut answer", F::Truncate, 1, 0, 2},
        // Its declared length is under 4: the previous result is asked for, twice.
        {"the packet rejected", F::Reject, 1, QWVValue(QWVTransportCode::TimeOut), 3},
        {"the key pulled out half way", F::Unplug, 1, QWVValue(QWVTransportCode::Removed), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        sim_->injectFault(c.fault, c.times);
        // Only the plays of this exchange are counted, whatever the port counted before it.
        const int before = port_->plays();
        EXPECT_EQ(identify(), c.result);
        EXPECT_EQ(port_->plays() - before, c.plays);
    }
}

TEST_F(AudioTransport, TriesAndTimeOutsPerTry)
{
    // A time-out of 0 stands for the default of 2 s. Values under 1000 ms get six tries instead of
    // three, so 999 ms lasts at least 6 * 0.999 = 5.994 s while 1000 ms lasts at least 3 s.
    const struct {
        int timeoutMs;
        int tries;
        double perTry;
    } cases[] = {{0, 3, 2.0}, {999, 6, 0.999}, {1000, 3, 1.0}, {2500, 3, 2.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeoutMs);
        start();
        // Ten lost answers are more than the six tries of the longest row, so no try can succeed.
        sim_->injectFault(keysim::AnswerFault::Drop, 10);
        const double t0 = now();
        EXPECT_EQ(identify(c.timeoutMs), QWVValue(QWVTransportCode::TimeOut));
        EXPECT_EQ(port_->plays(), c.tries);
        EXPECT_GE(now() - t0, c.tries * c.perTry);
    }
}

TEST_F(AudioTransport, AnUnpluggedKeyIsNeverPlayedTo)
{
    start();
    pipe_->unplug();
    EXPECT_EQ(identify(), QWVValue(QWVTransportCode::Removed));
    EXPECT_EQ(port_->plays(), 0);
    // The public call reports the missing key with its own code 1, not with the transport's
    // Removed.
    EXPECT_EQ(deviceId(), 1u);
    pipe_->plug();
    EXPECT_EQ(identify(), 0u);
}

TEST_F(AudioTransport, AStopEndsTheNextTransferBeforeItPlays)
{
    start();
    // With no transfer running, the request stays pending and the next transfer takes it before
    // its first play.
    stopTransmit();
    EXPECT_EQ(identify(), 0x60010014u);
    EXPECT_EQ(port_->plays(), 0);
    // The stop is used up.
    EXPECT_EQ(identify(), 0u);
}

TEST_F(AudioTransport, AStopDuringTheWaitEndsTheTransfer)
{
    start();
    sim_->injectFault(keysim::AnswerFault::Drop, 10);
    // Fires on the manual clock in the middle of the first try's 2 s. The lost answers make sure
    // that the transfer is still waiting then.
    kit::core::RunLoop::main().after(1.0, [] { stopTransmit(); });
    const double t0 = now();
    EXPECT_EQ(identify(), 0x60010014u);
    // The wait has to notice the stop within two buffer times, not at the end of the try.
    EXPECT_LT(now() - t0, 1.0 + 2 * keysim::PcmPipe::kBufferSeconds);
    // The flag must be back at 0, or the next transfer would be stopped too.
    EXPECT_EQ(QWVStopTransmitByUser.load(), 0);
}

TEST_F(AudioTransport, ASecondCallerWaitsInHalfSecondStepsForTheRunningTransfer)
{
    start();
    // Takes the transfer slot by hand; the second attempt fails because there is only one.
    ASSERT_TRUE(QWVTryBeginTransmit());  // a transfer runs
    ASSERT_FALSE(QWVTryBeginTransmit());
    // The release at 1.2 s falls between two looks, so the waiting caller gets the slot at 1.5 s
    // and not at once.
    kit::core::RunLoop::main().after(1.2, [] { QWVEndTransmit(); });
    const double t0 = now();
    EXPECT_EQ(identify(), 0u);
    EXPECT_EQ(port_->plays(), 1);
    // It looked at 0.5, 1.0 and 1.5 s.
    EXPECT_GE(now() - t0, 1.5);
    EXPECT_EQ(QWVIsTransmitCompleted.load(), 1);
}

TEST_F(AudioTransport, AnApduTooLongForThePacketIsRefusedUnplayed)
{
    start();
    std::vector<std::uint8_t> apdu(1021, 0x00);
    std::uint8_t answer[16];
    std::uint32_t len = sizeof answer;
    EXPECT_EQ(es_transmit(apdu.data(), 1021, answer, &len, 0, false, false, 2, true),
              QWVValue(QWVTransportCode::BadArguments));
    EXPECT_EQ(port_->plays(), 0);
    // A refusal must leave the completed flag at 1 as well, just as a finished transfer does.
    EXPECT_EQ(QWVIsTransmitCompleted.load(), 1);
}

TEST_F(AudioTransport, AnAnswerMustFitTheCallersCapacity)
{
    start();
    ASSERT_EQ(identify(0, 64), 0u);
    // Copied out because each identify overwrites answerLen with its own capacity and result. One
    // byte less than this length is already refused.
    const std::uint32_t exact = answerLen;
    EXPECT_EQ(identify(0, exact), 0u);
    EXPECT_EQ(identify(0, exact - 1), QWVValue(QWVTransportCode::BadArguments));
}

TEST_F(AudioTransport, LongAnswersComeInSubFramesAndAreJoined)
{
    auto config = keysim::test::standardConfig();
    // Small parts make the key split its certificate over several sub-frames. The comparison below
    // fails if a part is lost, repeated or joined out of order.
    config.partSize = 64;
    const QByteArray certificate = config.card.certificate;
    start(config);
    _PUBLIC_INFO_ST info;
    EXPECT_EQ(keysteps::readPublicInfo(info), 0u);
    EXPECT_EQ(info.cert, certificate);
}

TEST_F(AudioTransport, TheSubFrameCounterWraps)
{
    start();
    // A command steps the upper half of the counter and a sub-frame the lower half, and each half
    // wraps by itself: 0xF0 goes to 0x00 here, and 0xFF goes to 0x0F below.
    transport_.setSubframeCounter(0xF0);
    ASSERT_EQ(identify(), 0u);  // one frame
    EXPECT_EQ(transport_.subframeCounter(), 0x00);
    auto config = keysim::test::standardConfig();
    config.partSize = 16;  // the identification (10 bytes) still fits in one
    start(config);
    // This first call gets the session key out of the way, so that the counted call below sends a
    // single command.
    ASSERT_EQ(deviceId(), 0u);  // the session key, then the batch's answer in parts
    // Cleared so that only the sub-frames of the next call are counted.
    sim_->trace().clear();
    transport_.setSubframeCounter(0xFF);
    ASSERT_EQ(deviceId(), 0u);
    const auto parts = sim_->trace().linesStartingWith(QStringLiteral("packet: sub-frame ")).size();
    ASSERT_GE(parts, 2);
    // 0xFF -> 0x0F at the command, 0x0F -> 0x00 at the first sub-frame, then one up each.
    EXPECT_EQ(transport_.subframeCounter(), parts - 1);
}

TEST_F(AudioTransport, OtherTransportTypesAreNotTheJacks)
{
    start();
    setTransmitType(7);
    // Any type other than the jack's is turned away before a play, and the completed flag still
    // ends at 1.
    EXPECT_EQ(identify(), QWVValue(QWVTransportCode::NoDevice));
    EXPECT_EQ(port_->plays(), 0);
    EXPECT_EQ(QWVIsTransmitCompleted.load(), 1);
}

TEST_F(AudioTransport, WithoutTheMakerKeyTheFirstExchangeFailsAndSaysWhichSetting)
{
    start();
    kit::core::Settings::shared().set(QStringLiteral("zozur.channel.makerModulus"), QString());
    // Taken before the call, so that the growth below shows the last line to be new and not left
    // over from start.
    const auto lines = kit::core::LogSink::count();
    std::uint8_t tries = 0, blob[QWV_BLOB_CAPACITY], challenge[16];
    std::uint32_t blobLen = sizeof blob, challengeLen = sizeof challenge;
    EXPECT_EQ(PINInfoInit(&tries, blob, &blobLen, challenge, &challengeLen), QWVValue(QWVLibraryCode::CryptoFailed));
    EXPECT_GT(kit::core::LogSink::count(), lines);
    EXPECT_TRUE(kit::core::LogSink::lastLine().contains(QStringLiteral("zozur.channel.makerModulus")));
}

TEST_F(AudioTransport, APlugInAsksForANewSessionKey)
{
    start();
    ASSERT_EQ(deviceId(), 0u);
    // The first exchange has fetched a session key. Plugging in again must drop it, even though it
    // is the same key that comes back.
    EXPECT_FALSE(transport_.isNeedGetSessionKey());
    pipe_->unplug();
    pipe_->plug();
    EXPECT_TRUE(transport_.isNeedGetSessionKey());
}

}  // namespace

namespace {

TEST(AudioAnswer, HeadChecksAndTheDataTaken)
{
    // Code 0 is an accepted answer, 1 a refused one and 7 one that is too short for its declared
    // length. A plain answer yields L - 3 bytes from index 5, so L = 7 gives 01029000. Only ten
    // bits of the length count: FC07 is read as 7. The short handshake answer has L = 13 and 17
    // bytes; its data is the 10 bytes from index 5, and the byte after L + 3 is ignored.
    const struct {
        const char* name;
        const char* answer;
        bool isHandshake;
        std::uint8_t code;
        const char* data;
        bool more;
    } cases[] = {
        {"plain", "5F0007130001029000AA", false, 0, "01029000", false},
        {"more follows", "5F0007138001029000AA", false, 0, "01029000", true},
        {"upper length bits ignored", "5FFC07130001029000AA", false, 0, "01029000", false},
        {"not 5F", "600006130001029000AA", false, 1, "", false},
        {"empty", "", false, 1, "", false},
        {"two bytes", "5F00", false, 7, "", false},
        {"shorter than L + 3", "5F0009130001029000AA", false, 7, "", false},
        {"L under 4", "5F000313FFAA", false, 1, "", false},
        {"rejected", "5F000413FF00AA", false, 1, "", false},
        // L = 9, byte 8 = 8, 21 bytes: the block (its length and 8 bytes) is the data.
        {"a handshake's block", "5F0009120001020308A1A2A3A4A5A6A7A809000000", true, 0, "08A1A2A3A4A5A6A7A8", false},
        // L = 0 and byte 8 = 10 pass the length rule, but the block would end past the answer.
        {"a block past the end", "5F0000000000000000" "0A0A0000000000", true, 1, "", false},
        {"a short handshake answer", "5F000D12000900112233445566778899AA", true, 0, "09001122334455667788", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = QByteArray::fromHex(c.answer);
        const std::vector<std::uint8_t> a(bytes.begin(), bytes.end());
        std::vector<std::uint8_t> recv;
        // Starts as false, so the refused rows also show that a refusal does not report a
        // following part.
        bool more = false;
        EXPECT_EQ(QWVAudioTransport::takeAnswer(a, c.isHandshake, recv, &more), c.code);
        // Compared as upper-case hex, the form used in the table; a refused answer must leave the
        // data empty.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(recv.data()), qsizetype(recv.size())).toHex().toUpper(),
                  QByteArray(c.data));
        EXPECT_EQ(more, c.more);
    }
}

}  // namespace
