// The jack on two streams: what the output plays reaches the other end in
// whole blocks while plugged, nothing while pulled out; the plug is the route.
#include "kit/media/StreamAudioPort.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>

using kit::media::AudioRoute;
using kit::media::AudioRouteChange;
using kit::media::StreamAudioPort;

namespace {

class StreamAudioPortTest : public ::testing::Test {
protected:
    // Index 0 of a pipe is its read end and 1 its write end. The port writes to toKey[1] and is
    // given fromKey[0] to read; the test keeps the far ends. -1 marks an end that is not open.
    int toKey[2] = {-1, -1};
    int fromKey[2] = {-1, -1};

    void SetUp() override
    {
        ASSERT_EQ(::pipe(toKey), 0);
        ASSERT_EQ(::pipe(fromKey), 0);
        ::fcntl(toKey[0], F_SETFL, O_NONBLOCK);
    }
    void TearDown() override
    {
        // A test that closes an end itself must set it to -1, or this would close the same number
        // twice.
        for (int fd : {toKey[0], toKey[1], fromKey[0], fromKey[1]})
            ::close(fd);
    }
    // Samples waiting at the key's end.
    std::vector<std::int16_t> heard()
    {
        std::vector<std::int16_t> out(1 << 14);
        // The read end does not block, so an empty pipe gives -1 at once, which counts as no
        // samples.
        const ssize_t n = ::read(toKey[0], out.data(), out.size() * sizeof(std::int16_t));
        out.resize(n > 0 ? static_cast<std::size_t>(n) / sizeof(std::int16_t) : 0);
        return out;
    }
    // Makes a Fill that hands out count samples over as many calls as it takes, then returns 0.
    // The remaining count is shared, so a copy of the Fill carries on where the other stopped.
    static StreamAudioPort::Fill samples(std::size_t count, std::int16_t value)
    {
        auto left = std::make_shared<std::size_t>(count);
        return [left, value](std::int16_t* buffer, std::size_t capacity) {
            const std::size_t n = std::min(*left, capacity);
            std::fill(buffer, buffer + n, value);
            *left -= n;
            return n;
        };
    }
};

TEST_F(StreamAudioPortTest, APlayedCommandReachesTheKeyPaddedToWholeBlocks)
{
    StreamAudioPort port(toKey[1], fromKey[0]);
    ASSERT_TRUE(port.play(samples(2500, 7)));
    const auto got = heard();
    // Blocks hold 2048 samples, so 2500 take two: 2500 sevens, then 1596 zeroes.
    ASSERT_EQ(got.size(), 4096u);
    EXPECT_EQ(got[0], 7);
    EXPECT_EQ(got[2499], 7);
    EXPECT_EQ(got[2500], 0);
    EXPECT_EQ(port.currentRoute(), AudioRoute::HeadsetWithMicrophone);
}

TEST_F(StreamAudioPortTest, PulledOutTheKeyHearsNothingAndTheRouteSaysSo)
{
    StreamAudioPort port(toKey[1], fromKey[0]);
    std::vector<AudioRouteChange> changes;
    auto watching = port.observe([&](AudioRouteChange c) { changes.push_back(c); });

    port.setPlugged(false);
    EXPECT_EQ(port.currentRoute(), AudioRoute::SpeakerAndMicrophone);
    // Playing into a pulled plug succeeds; the samples are dropped.
    EXPECT_TRUE(port.play(samples(100, 3)));
    EXPECT_TRUE(heard().empty());

    port.setPlugged(false);  // no change, no news
    port.setPlugged(true);
    EXPECT_TRUE(port.play(samples(100, 3)));
    // One block: the 100 samples played while unplugged were not kept for later.
    EXPECT_EQ(heard().size(), 2048u);
    EXPECT_EQ(changes, (std::vector<AudioRouteChange>{AudioRouteChange::OldDeviceUnavailable,
                                                      AudioRouteChange::NewDeviceAvailable}));
}

TEST_F(StreamAudioPortTest, AKeyThatWentAwayFailsThePlay)
{
    StreamAudioPort port(toKey[1], fromKey[0]);
    // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process.
    // Ignored, it lets the write fail, so play() can return false.
    std::signal(SIGPIPE, SIG_IGN);
    ::close(toKey[0]);
    toKey[0] = -1;
    EXPECT_FALSE(port.play(samples(10, 1)));
}

}  // namespace
