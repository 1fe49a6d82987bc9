/*
 * Runs the same tests over both older generations of AudioRunLengthDecoder, which differ in
 * whether a bit takes a half or a full period. Signals are built from a known packet by xorFrame
 * and legacySignal, then decoded whole, in buffers, or after a deliberate change to one byte or
 * sample. The decoder keeps undecoded samples between calls, so several tests check carriedSamples
 * next to the returned code. Where the generations report the same situation differently, the
 * expected code is chosen from the parameter.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioRunLengthDecoder.h"

#include "tests/ZozurEvoLib/QWVTransmission/Transmission/Audio/DecoderFeed.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/Audio/TestSignals.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace test_signals;
using Samples = std::vector<int16_t>;
using Bytes = std::vector<uint8_t>;
using Code = AudioModemCode;
using Generation = AudioRunLengthDecoder::Generation;

const char* nameOf(Generation g) { return g == Generation::First ? "first" : "second"; }

// The parameter is the generation under test. It also selects the signal shape, so decoder and
// signal always match in tests that use signalFor: First gets half periods, Second full ones.
class AudioRunLengthDecoderTest : public ::testing::TestWithParam<Generation> {
protected:
    Generation generation() const { return GetParam(); }
    bool halfPeriods() const { return generation() == Generation::First; }
    Samples signalFor(const Bytes& packet) const { return legacySignal(xorFrame(packet), halfPeriods()); }
    // Start of the calibration in legacySignal: silence and the lead.
    static constexpr size_t kStart = 300 + 40 * 16;
};

TEST_P(AudioRunLengthDecoderTest, RoundTripAcrossBuffers)
{
    for (size_t dataBytes : {size_t(3), size_t(60), size_t(500), size_t(994)})
        for (size_t offset : {size_t(0), size_t(1), size_t(700), size_t(2047)}) {
            // The offset is cut to one byte here: 700 becomes 188 and 2047 becomes 255.
            const Bytes packet = answerPacket(dataBytes, uint8_t(offset));
            AudioRunLengthDecoder decoder(generation());
            const Fed fed = feed(decoder, signalFor(packet), offset, 2048);
            ASSERT_TRUE(fed.decoded) << nameOf(generation()) << " " << dataBytes << " " << offset << " "
                                     << std::hex << uint32_t(fed.codes.back());
            EXPECT_EQ(fed.packet, packet);
            // A decoded answer must leave nothing behind, or its remains would be put in front of
            // the next recording.
            EXPECT_EQ(decoder.carriedSamples(), 0u);
        }
}

TEST_P(AudioRunLengthDecoderTest, SplitInsideTheLeadInAndAfterTheStart)
{
    const Bytes packet = answerPacket(20);
    const Samples s = signalFor(packet);
    {
        AudioRunLengthDecoder decoder(generation());
        Bytes out;
        // The cut falls 400 samples after the silence, still inside the lead of 640. The decoder
        // has seen a lead but no start, and must keep samples so that the next call can go on from
        // there.
        EXPECT_EQ(decoder.decode(std::span(s).first(300 + 400), out), Code::NoStart);
        EXPECT_EQ(decoder.carriedSamples(), 480u);
        EXPECT_EQ(decoder.decode(std::span(s).subspan(300 + 400), out), Code::Ok);
        EXPECT_EQ(out, packet);
    }
    {
        AudioRunLengthDecoder decoder(generation());
        Bytes out;
        // This cut lies 100 samples past the start of the calibration. The start is known, so the
        // code is Incomplete, and the carry reaches 481 samples back before that point. The second
        // call passes just the remainder, so success depends on joining it to the carry.
        EXPECT_EQ(decoder.decode(std::span(s).first(kStart + 100), out), Code::Incomplete);
        EXPECT_EQ(decoder.carriedSamples(), 100u + 481u);
        EXPECT_EQ(decoder.decode(std::span(s).subspan(kStart + 100), out), Code::Ok);
        EXPECT_EQ(out, packet);
    }
}

TEST_P(AudioRunLengthDecoderTest, SilenceHasNoLeadIn)
{
    AudioRunLengthDecoder decoder(generation());
    Bytes out;
    EXPECT_EQ(decoder.decode(Samples(2048, 0), out), Code::NoLeadIn);
    // A constant level of 150 is not silence, yet it is still too little to count as a lead-in.
    EXPECT_EQ(decoder.decode(Samples(2048, 150), out), Code::NoLeadIn);
}

TEST_P(AudioRunLengthDecoderTest, EmptyInput)
{
    AudioRunLengthDecoder decoder(generation());
    Bytes out;
    // With no samples at all the generations differ: First reports a missing lead-in, Second asks
    // for more data. The false-start test expects the same pair of codes.
    EXPECT_EQ(decoder.decode(Samples{}, out),
              generation() == Generation::First ? Code::NoLeadIn : Code::Incomplete);
}

TEST_P(AudioRunLengthDecoderTest, OnlyFalseStarts)
{
    // A frame whose length is 0 proves false; nothing else follows.
    Bytes frame{0x00, 0x00, 0x5F};
    frame.resize(20, 0x44);
    AudioRunLengthDecoder decoder(generation());
    Bytes out;
    EXPECT_EQ(decoder.decode(legacySignal(frame, halfPeriods()), out),
              generation() == Generation::First ? Code::NoLeadIn : Code::Incomplete);
    // A rejected start must not be carried over, or the next call would meet it again.
    EXPECT_EQ(decoder.carriedSamples(), 0u);
}

TEST_P(AudioRunLengthDecoderTest, XorCheck)
{
    const Bytes packet = answerPacket(10);
    Bytes frame = xorFrame(packet);
    // The last byte of the frame is padding and the one before it the check, so flipping a bit
    // here damages the check and leaves the packet intact.
    frame[frame.size() - 2] ^= 0x01;
    AudioRunLengthDecoder decoder(generation());
    Bytes out;
    EXPECT_EQ(decoder.decode(legacySignal(frame, halfPeriods()), out), Code::CheckFailed);
    EXPECT_EQ(decoder.carriedSamples(), 0u);
}

TEST_P(AudioRunLengthDecoderTest, WaitsForLengthPlusFourBytes)
{
    // Without the pad byte the frame is one byte short and the data ends.
    const Bytes packet = answerPacket(10);
    Bytes frame = xorFrame(packet);
    frame.pop_back();
    AudioRunLengthDecoder decoder(generation());
    Bytes out;
    EXPECT_NE(decoder.decode(legacySignal(frame, halfPeriods()), out), Code::Ok);
}

TEST_P(AudioRunLengthDecoderTest, GlitchIsRepaired)
{
    // A small sample of the wrong sign one sample into a data cycle.
    const Bytes packet = answerPacket(10);
    const Bytes frame = xorFrame(packet);
    Samples s = signalFor(packet);
    // Skips the calibration, which is four short, eight long and four short bits. That is 12 + 48
    // + 12 = 72 samples in half periods and 144 in full ones.
    size_t at = kStart + (halfPeriods() ? 4 * 3 + 8 * 6 + 4 * 3 : 4 * 6 + 8 * 12 + 4 * 6);
    // Move to the start of byte 5's first 1 bit (inside the packet data).
    for (size_t byte = 0; byte < 5; ++byte)
        for (int bit = 0; bit < 8; ++bit)
            at += ((frame[byte] >> bit) & 1 ? 6 : 3) * (halfPeriods() ? 1 : 2);
    int bit = 0;
    // Relies on byte 5 holding at least one 1 bit; for a byte of 0 this search would not end.
    while (!((frame[5] >> bit) & 1)) {
        at += 3 * (halfPeriods() ? 1 : 2);
        ++bit;
    }
    const size_t glitch = at + (halfPeriods() ? 3 : 1);
    // Confirms that the computed position hits a full-level sample. If the layout of legacySignal
    // changes, this stops the test before it damages the wrong place.
    ASSERT_EQ(std::abs(int(s[glitch])), 8000);
    s[glitch] = int16_t(s[glitch] > 0 ? -100 : 100);

    AudioRunLengthDecoder decoder(generation());
    Bytes out;
    EXPECT_EQ(decoder.decode(s, out), Code::Ok);
    EXPECT_EQ(out, packet);

    // A zero sample cannot be repaired by a sign flip: the cycle counts as
    // a 0 bit (and the check fails) instead of being measured again forever.
    s[glitch] = 0;
    EXPECT_EQ(decoder.decode(s, out), Code::CheckFailed);
}

TEST_P(AudioRunLengthDecoderTest, LoudNoiseNeverDecodes)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> loud(-32768, 32767);
    AudioRunLengthDecoder decoder(generation());
    // One decoder serves all 30 rounds, so whatever a round leaves in the carry meets the next
    // one. The carry must stay within its capacity throughout, and the fixed seed keeps the
    // generator's sequence repeatable.
    for (int round = 0; round < 30; ++round) {
        Samples s(2048);
        for (auto& v : s)
            v = int16_t(loud(rng));
        Bytes out;
        EXPECT_NE(decoder.decode(s, out), Code::Ok);
        EXPECT_LE(decoder.carriedSamples(), decoder.carryCapacity());
    }
}

TEST_P(AudioRunLengthDecoderTest, InputLimit)
{
    AudioRunLengthDecoder decoder(generation());
    Bytes out;
    // One sample above the capacity is refused as a bad argument, although the same silence in a
    // shorter buffer gives NoLeadIn.
    EXPECT_EQ(decoder.decode(Samples(AudioRunLengthDecoder::kCapacity + 1, 0), out), Code::BadArgument);
}

// The names returned here become part of the test names, so they must differ and stay free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Generations, AudioRunLengthDecoderTest,
                         ::testing::Values(Generation::Second, Generation::First),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST(AudioRunLengthDecoderSignals, NewestModulationIsNotTakenForALeadIn)
{
    // The newest lead-in's 3-sample runs are below the start-run limit of
    // the unlocked older decoders: they never lock on it.
    const Bytes packet = answerPacket(40);
    const Samples s = keysimSignal(crcFrame(packet));
    for (Generation g : {Generation::Second, Generation::First}) {
        AudioRunLengthDecoder decoder(g);
        const Fed fed = feed(decoder, s, 0, 2048);
        // Every buffer is checked, not just the last: a single NoStart or Incomplete would mean
        // that an older decoder had taken the newest signal for its own.
        for (Code c : fed.codes)
            EXPECT_EQ(c, Code::NoLeadIn) << nameOf(g);
    }
}

}  // namespace
