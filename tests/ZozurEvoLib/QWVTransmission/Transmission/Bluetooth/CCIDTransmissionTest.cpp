/*
 * Checks a whole CCID exchange: CCIDTransmission sends a command frame through the device, waits,
 * and decides whether to go on waiting, fetch a further frame, try again or give up. Each test
 * scripts the key's side in respond and then looks at the result, the data in recv_ and the number
 * of frames sent. That number separates a longer wait, which sends nothing, from a new try, which
 * sends the command again.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/CCIDTransmission.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/BluetoothFixture.h"
#include "tools/keysim/CcidFront.h"

#include <memory>

namespace {

using keysim::CcidFront;

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

class CcidExchange : public BluetoothFixture {
protected:
    void SetUp() override
    {
        // The key is plugged in before the manager is built, so the session is open from the
        // start; with no key the exchanges would end at once.
        plugIn();
        manager_ = std::make_unique<DeviceManager>(accessories_, kKeyProtocol);
        ccid_ = std::make_unique<CCIDTransmission>(*manager_, stop_);
        frames_.clear();
    }

    // The time-out is in milliseconds here, and zero means two seconds. The result buffer is
    // emptied first so that old data cannot pass for an answer.
    std::uint32_t apdu(const QByteArray& command, float timeoutMs = 0, bool multi = false)
    {
        recv_.clear();
        return ccid_->send(command, recv_, timeoutMs, multi, false, 0);
    }

    // The transmission is built on this flag and on the manager, so both are declared before it
    // and outlive it.
    std::atomic<bool> stop_{false};
    std::unique_ptr<DeviceManager> manager_;
    std::unique_ptr<CCIDTransmission> ccid_;
    QByteArray recv_;
};

TEST_F(CcidExchange, AnApduBlockAndItsAnswer)
{
    respond = [this](const QByteArray& f) { answer(CcidFront::apduFrame(seqOf(f), 0, hex("01029000"))); };
    ASSERT_EQ(apdu(hex("00A40000"), 0, true), 0u);
    EXPECT_EQ(recv_, hex("01029000"));
    ASSERT_EQ(frames_.size(), 1);
    EXPECT_EQ(frames_[0].mid(10, 5), hex("0100A40000"));  // M = 1: several APDUs
}

TEST_F(CcidExchange, AWaitingFrameMakesTheExchangeWaitForTheAnswer)
{
    const double start = now();
    // Each waiting frame gives the key another time-out.
    respond = [this](const QByteArray& f) {
        answer(CcidFront::statusFrame(seqOf(f), 0x80));
        answer(CcidFront::statusFrame(seqOf(f), 0x80), 0.8);
        answer(CcidFront::apduFrame(seqOf(f), 0, hex("9000")), 1.6);
    };
    ASSERT_EQ(apdu(hex("00A40000"), 1000), 0u);
    EXPECT_EQ(recv_, hex("9000"));
    EXPECT_EQ(frames_.size(), 1);
    EXPECT_NEAR(now() - start, 1.6 + 0.05, 1e-6);  // the device pauses after each send
}

TEST_F(CcidExchange, AWaitingFrameAndTheAnswerInOneBurst)
{
    // The burst holds two frames end to end, so the exchange has to step over the first and parse
    // what follows it.
    respond = [this](const QByteArray& f) {
        answer(CcidFront::statusFrame(seqOf(f), 0x80) + CcidFront::apduFrame(seqOf(f), 0, hex("9000")));
    };
    ASSERT_EQ(apdu(hex("00A40000")), 0u);
    EXPECT_EQ(recv_, hex("9000"));
}

TEST_F(CcidExchange, AnAnswerWithAnotherSequenceNumberIsDroppedAndTheWaitGoesOn)
{
    respond = [this](const QByteArray& f) {
        // A complete answer with a valid check byte, but numbered one too low. Taking it would
        // return 6985, the status of some earlier command.
        answer(CcidFront::apduFrame(static_cast<quint8>(seqOf(f) - 1), 0, hex("6985")));
        answer(CcidFront::apduFrame(seqOf(f), 0, hex("9000")), 0.5);
    };
    ASSERT_EQ(apdu(hex("00A40000")), 0u);
    EXPECT_EQ(recv_, hex("9000"));
    EXPECT_EQ(frames_.size(), 1);
}

TEST_F(CcidExchange, AnAnswerInTwoBurstsIsCollected)
{
    respond = [this](const QByteArray& f) {
        const QByteArray a = CcidFront::apduFrame(seqOf(f), 0, hex("11223344556677889000"));
        // Five bytes are less than a header, so the parser calls the frame not whole, and the
        // bytes must be kept until the rest arrives 0.3 s later.
        answer(a.left(5));
        answer(a.mid(5), 0.3);
    };
    ASSERT_EQ(apdu(hex("00A40000")), 0u);
    EXPECT_EQ(recv_, hex("11223344556677889000"));
}

TEST_F(CcidExchange, FailuresOfTheAnswerFrame)
{
    struct Case {
        const char* name;
        std::function<QByteArray(quint8)> frame;
        std::uint32_t result;
    };
    const Case cases[] = {
        {"command failed", [](quint8 s) { return CcidFront::statusFrame(s, 0x40); }, 84},
        {"bad check",
         [](quint8 s) {
             QByteArray a = CcidFront::apduFrame(s, 0, hex("9000"));
             // Flipping one bit of the check byte is enough to spoil the frame.
             a[a.size() - 1] = static_cast<char>(a.back() ^ 1);
             return a;
         },
         85},
        {"low battery", [](quint8 s) { return CcidFront::apduFrame(s, 0, hex("9000"), 0); }, 86},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frames_.clear();
        // The case is captured by reference, so respond has to be set anew for each one.
        respond = [&](const QByteArray& f) { answer(c.frame(seqOf(f))); };
        EXPECT_EQ(apdu(hex("00A40000")), c.result);
        EXPECT_TRUE(recv_.isEmpty());
        // These are definite answers from the key, unlike silence, so the command goes out just
        // once.
        EXPECT_EQ(frames_.size(), 1);  // not tried again
    }
}

TEST_F(CcidExchange, ASilentKeyIsTriedThreeTimesWithTwoSecondsEach)
{
    const double start = now();
    EXPECT_EQ(apdu(hex("00A40000"), 0), 82u);
    EXPECT_EQ(frames_.size(), 3);
    EXPECT_NEAR(now() - start, 3 * (2.0 + 0.05), 1e-6);  // the device pauses after each send
    // Every try is built as a new frame with its own number, 1, 2 and 3, so a late answer to an
    // earlier try does not match the current one.
    EXPECT_EQ(seqOf(frames_[2]), 3);
}

TEST_F(CcidExchange, AnAnswerAfterTwoTimeOutsStillCounts)
{
    respond = [this](const QByteArray& f) {
        // The fixture stores a frame before it calls respond, so 3 here means the third and last
        // try.
        if (frames_.size() == 3)
            answer(CcidFront::apduFrame(seqOf(f), 0, hex("9000")));
    };
    EXPECT_EQ(apdu(hex("00A40000"), 500), 0u);
    EXPECT_EQ(recv_, hex("9000"));
}

TEST_F(CcidExchange, AChainedAnswerIsFetchedWhole)
{
    int n = 0;
    respond = [&](const QByteArray& f) {
        // Marks the three answers as first, middle and last of a chain. Their data, A0, A1 and A2,
        // must be joined in the order of arrival.
        const quint8 chain = n == 0 ? 1 : n == 1 ? 3 : 2;
        answer(CcidFront::apduFrame(seqOf(f), chain, QByteArray(1, static_cast<char>(0xA0 + n))));
        ++n;
    };
    ASSERT_EQ(apdu(hex("00A40000")), 0u);
    EXPECT_EQ(recv_, hex("A0A1A2"));
    ASSERT_EQ(frames_.size(), 3);
    EXPECT_EQ(static_cast<quint8>(frames_[1][8]), 0x10);  // next-frame requests
    EXPECT_EQ(static_cast<quint8>(frames_[2][8]), 0x10);
}

TEST_F(CcidExchange, AChainThatBreaksOffGivesNothing)
{
    // Only the first frame of each try comes; its further frame never does.
    respond = [&](const QByteArray& f) {
        // Answers command blocks but stays silent on next-frame requests, which have 10 in byte 8.
        if (static_cast<quint8>(f[8]) != 0x10)
            answer(CcidFront::apduFrame(seqOf(f), 1, hex("A0")));
    };
    EXPECT_EQ(apdu(hex("00A40000")), 82u);
    // The A0 already received must not be returned as if it were the whole answer.
    EXPECT_TRUE(recv_.isEmpty());
    EXPECT_EQ(frames_.size(), 6);  // three tries of a block and a next-frame request
}

TEST_F(CcidExchange, AChainThatNeverEndsFails)
{
    // Every answer claims to be a middle frame, so the chain has no end of its own.
    respond = [&](const QByteArray& f) { answer(CcidFront::apduFrame(seqOf(f), 3, hex("A0"))); };
    EXPECT_EQ(apdu(hex("00A40000")), QWVValue(QWVCcidCode::ChainTooLong));
    EXPECT_TRUE(recv_.isEmpty());
    // The limit counts the command block as well as the requests after it, and reaching it ends
    // the exchange without another try.
    EXPECT_EQ(frames_.size(), CCIDTransmission::kMaxFrames);
}

TEST_F(CcidExchange, ParameterRequestsByType)
{
    respond = [this](const QByteArray& f) { answer(CcidFront::parameterFrame(seqOf(f), hex("0A0B"))); };
    struct Case {
        std::uint8_t type;
        const char* frameHead;  // type, length, seq, bytes 7 to 9
    };
    // Types 0 and 1 send the two data bytes, so their length is 3 with the check byte. Types 2 and
    // 3 only ask, so 5566 is left out and the length is 1. The sequence number runs on through the
    // loop, from 1 to 4.
    const Case cases[] = {
        {0, "61030000000001000000"},
        {1, "61030000000002010000"},
        {2, "61010000000003020000"},
        {3, "61010000000004030000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        frames_.clear();
        recv_.clear();
        ASSERT_EQ(ccid_->send(hex("5566"), recv_, 0, false, true, c.type), 0u);
        EXPECT_EQ(recv_, hex("0A0B"));  // without the check byte
        ASSERT_EQ(frames_.size(), 1);
        EXPECT_EQ(frames_[0].left(10), hex(c.frameHead));
    }
}

TEST_F(CcidExchange, ParameterType4SendsNothing)
{
    // Counts as a success although nothing is exchanged, so a caller must not expect data from it.
    EXPECT_EQ(ccid_->send(hex("01"), recv_, 0, false, true, 4), 0u);
    EXPECT_TRUE(frames_.isEmpty());
    EXPECT_TRUE(recv_.isEmpty());
}

TEST_F(CcidExchange, AStopRequestEndsTheTriesBeforeAFrame)
{
    stop_ = true;
    EXPECT_EQ(apdu(hex("00A40000")), 11u);
    // The exchange takes the request back when it obeys it, so the flag stops one exchange and the
    // next can run.
    EXPECT_FALSE(stop_);
    EXPECT_TRUE(frames_.isEmpty());
}

TEST_F(CcidExchange, AKeyThatWentAwayIsNotRetried)
{
    accessories_.disconnect(key_);
    // Lets the disconnect reach the device; the send then ends with 12 at once instead of using up
    // three tries.
    clock_.advance(0.1);
    EXPECT_EQ(apdu(hex("00A40000")), 12u);
    EXPECT_TRUE(frames_.isEmpty());
}

TEST_F(CcidExchange, SendExAndCleanup)
{
    // Returns success without writing a frame and leaves the session open; cleanup() is what
    // closes it.
    EXPECT_EQ(ccid_->sendEx(hex("01"), recv_, 1), 0u);
    EXPECT_TRUE(frames_.isEmpty());
    EXPECT_TRUE(manager_->device().sessionIsOpen());
    ccid_->cleanup();
    EXPECT_FALSE(manager_->device().sessionIsOpen());
}

}  // namespace
