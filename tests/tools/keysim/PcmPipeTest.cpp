/*
 * Runs the whole sound path: say() writes the phone's samples to a PcmPipe, the key behind it
 * answers, and the input handler decodes the delivered buffers on the pipe's thread. Pacing is
 * stepped, so time and sound move on when a test calls advance() with the manual clock. Faults,
 * delays and unplugging are then judged by what the decoder heard and when.
 */
#include "kit/core/RunLoop.h"
#include "kit/test/ManualClockScope.h"
#include "tests/tools/keysim/Phone.h"
#include "tests/tools/keysim/TestKeys.h"
#include "tools/keysim/PcmPipe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace keysim {
namespace {

// The phone's input side: every delivered buffer goes through the phone's
// decoder on the pipe's thread, as an audio-queue callback would.
class PcmPipeTest : public ::testing::Test {
protected:
    PcmPipeTest()
        : sim_(test::standardConfig()), device_(sim_), pipe_(device_, PcmPipe::Pacing::Stepped)
    {
        pipe_.setInputHandler([this](const std::int16_t* s, std::size_t n) {
            // The handler runs on the pipe's thread while the test reads from its own, hence the
            // lock here and in answers().
            std::lock_guard lock(mutex_);
            sizes_.push_back(n);
            thread_ = std::this_thread::get_id();
            QByteArray out;
            const int code = decoder_.decode(s, n, &out);
            if (code == test::AnswerDecoder::kOk) {
                answers_.push_back(out);
                answerTimes_.push_back(kit::core::RunLoop::main().clock().now());
            }
            if (code == test::AnswerDecoder::kCheck)
                ++checkFailures_;
        });
        pipe_.setRouteHandler([this](bool plugged) { routes_.push_back(plugged); });
        // Both handlers are set before the start, so no buffer or route change goes by unheard.
        pipe_.start();
    }
    // The mutex, the decoder and the lists are declared after pipe_ and so destroyed before it.
    // The handler uses them, so the pipe has to stop first.
    ~PcmPipeTest() override { pipe_.stop(); }

    void say(const QByteArray& packet)
    {
        const auto s = test::phoneSamples(packet, true);
        // The phone's output queue hands over 4096-byte buffers.
        for (std::size_t at = 0; at < s.size(); at += 2048)
            pipe_.write(s.data() + at, std::min<std::size_t>(2048, s.size() - at));
    }
    std::vector<QByteArray> answers()
    {
        // Returns a copy made under the lock, which the caller can examine while the pipe goes on.
        std::lock_guard lock(mutex_);
        return answers_;
    }

    kit::test::ManualClockScope clock_;
    KeySim sim_;
    KeyDevice device_;
    PcmPipe pipe_;
    std::mutex mutex_;
    test::AnswerDecoder decoder_;
    std::vector<std::size_t> sizes_;
    std::vector<QByteArray> answers_;
    std::vector<double> answerTimes_;
    int checkFailures_ = 0;
    std::thread::id thread_;
    std::vector<bool> routes_;
};

TEST_F(PcmPipeTest, AnswerArrivesInInputBuffersOnThePipesThreadAsTimePasses)
{
    const double t0 = clock_.clock().now();
    say(test::handshakePacket(3));
    pipe_.advance(0.5, clock_.clock());
    const auto got = answers();
    ASSERT_EQ(got.size(), 1u);
    // Data starts after five header bytes: 09, the eight identity bytes, and one more byte that is
    // compared with itself and so left open.
    EXPECT_EQ(got[0].mid(5, 10), QByteArray::fromHex("09") + test::kModelIdentity + got[0].mid(14, 1));
    EXPECT_NE(thread_, std::this_thread::get_id());
    for (std::size_t n : sizes_)
        EXPECT_EQ(n, 2048u);
    // The clock moved by the samples delivered.
    EXPECT_NEAR(clock_.clock().now() - t0, double(pipe_.deliveredBuffers()) * 2048 / 48000, 1e-5);
    EXPECT_LT(answerTimes_[0] - t0, 0.2);
    EXPECT_TRUE(pipe_.idle());
}

TEST_F(PcmPipeTest, AnswerDelayAndDelayFaultKeepSilenceFirst)
{
    pipe_.setAnswerDelay(0.2);
    const double t0 = clock_.clock().now();
    say(test::handshakePacket(3));
    pipe_.advance(0.15, clock_.clock());
    EXPECT_TRUE(answers().empty());
    pipe_.advance(0.5, clock_.clock());
    ASSERT_EQ(answers().size(), 1u);
    EXPECT_GT(answerTimes_[0] - t0, 0.2);

    sim_.injectFault(AnswerFault::Delay);  // 3 s late
    const double t1 = clock_.clock().now();
    say(test::handshakePacket(3));
    // After 2 s the late answer must still be missing; the next 2 s take the clock past the 3 s
    // mark.
    pipe_.advance(2.0, clock_.clock());
    EXPECT_EQ(answers().size(), 1u);
    pipe_.advance(2.0, clock_.clock());
    ASSERT_EQ(answers().size(), 2u);
    EXPECT_GT(answerTimes_[1] - t1, 3.0);
}

TEST_F(PcmPipeTest, SoundFaultsReachThePhonesDecoder)
{
    sim_.injectFault(AnswerFault::CorruptCrc);
    say(test::handshakePacket(3));
    pipe_.advance(0.5, clock_.clock());
    EXPECT_TRUE(answers().empty());
    // The damaged answer was heard to its end and failed its check, unlike the truncated one
    // below, which simply yields no packet.
    EXPECT_EQ(checkFailures_, 1);

    sim_.injectFault(AnswerFault::Truncate);
    say(test::handshakePacket(3));
    pipe_.advance(0.5, clock_.clock());
    EXPECT_TRUE(answers().empty());
    // The phone asks for the last answer again and hears it whole.
    say(test::handshakePacket(1));
    pipe_.advance(0.5, clock_.clock());
    // The fault spoiled just the sound; the key still had the intact answer to repeat.
    EXPECT_EQ(answers().size(), 1u);
}

TEST_F(PcmPipeTest, UnplugMidAnswerSilencesTheJackUntilPluggedAgain)
{
    sim_.injectFault(AnswerFault::Unplug);
    say(test::handshakePacket(3));
    pipe_.advance(0.5, clock_.clock());
    EXPECT_TRUE(answers().empty());
    EXPECT_FALSE(pipe_.plugged());
    EXPECT_EQ(routes_, std::vector<bool>{false});
    // Nothing is heard while unplugged.
    say(test::handshakePacket(3));
    pipe_.advance(0.5, clock_.clock());
    EXPECT_TRUE(answers().empty());

    pipe_.plug();
    EXPECT_EQ(routes_, (std::vector<bool>{false, true}));
    say(test::handshakePacket(3));
    pipe_.advance(0.5, clock_.clock());
    // A count of one also shows that the request made while unplugged is not answered late.
    EXPECT_EQ(answers().size(), 1u);
    EXPECT_FALSE(sim_.trace().linesStartingWith(QStringLiteral("key: pulled out")).isEmpty());
}

// The phone writes on its own thread; the key may be pulled out while it is
// still working out its answer to what it heard.
TEST_F(PcmPipeTest, AKeyPulledOutWhileItWorksOutItsAnswerStaysSilent)
{
    // The listener is called while the key is handling the packet, so the plug is pulled after the
    // request was heard but before its answer can be played.
    sim_.trace().setListener([this](const QString& line) {
        if (line.startsWith(QStringLiteral("packet: handshake")))
            pipe_.unplug();
    });
    say(test::handshakePacket(3));
    sim_.trace().setListener({});
    EXPECT_FALSE(pipe_.plugged());
    // An idle pipe means that the answer worked out after the unplugging was not queued.
    EXPECT_TRUE(pipe_.idle());
    pipe_.advance(0.5, clock_.clock());
    EXPECT_TRUE(answers().empty());
}

}  // namespace
}  // namespace keysim
