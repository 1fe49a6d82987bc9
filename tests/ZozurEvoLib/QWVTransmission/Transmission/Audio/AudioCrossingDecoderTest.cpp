/*
 * Tests the decoder that turns 16-bit audio samples back into an answer packet. The signal has 300
 * silent samples, 60 short lead-in cycles, eight long cycles as the start, eight short ones, and
 * then the frame, lowest bit first: a 1 is a cycle of 9 high and 4 low samples, a 0 is 3 and 3. An
 * answer may be spread over several decode calls, so the decoder carries samples from one call to
 * the next, and the tests check that carry beside the result code. The groups go from clean round
 * trips over split points and noise to damaged bits, output sizes and limits.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioCrossingDecoder.h"

#include "tests/ZozurEvoLib/QWVTransmission/Transmission/Audio/DecoderFeed.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/Audio/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using namespace test_signals;
using Samples = std::vector<int16_t>;
using Bytes = std::vector<uint8_t>;
using Code = AudioModemCode;

constexpr size_t kBuffer = 2048;

void expectRoundTrip(size_t dataBytes, size_t offset)
{
    // The cast wraps the sum to eight bits: 994 + 2047 = 3041 goes in as 225.
    const Bytes packet = answerPacket(dataBytes, uint8_t(dataBytes + offset));
    AudioCrossingDecoder decoder;
    const Fed fed = feed(decoder, keysimSignal(crcFrame(packet)), offset, kBuffer);
    ASSERT_TRUE(fed.decoded) << "data bytes " << dataBytes << " offset " << offset << " last code " << std::hex
                             << uint32_t(fed.codes.back());
    EXPECT_EQ(fed.packet, packet) << "data bytes " << dataBytes << " offset " << offset;
    // A decoded answer must leave nothing behind, or its samples would be put in front of the next
    // one.
    EXPECT_EQ(decoder.carriedSamples(), 0u);
}

TEST(AudioCrossingDecoderRoundTrip, ShortAnswersAtEveryOffset)
{
    // With buffers of 2048 samples, the offsets 0 to 2047 try each possible alignment once, which
    // makes 4096 round trips for the two sizes. Only short answers get this treatment, to keep the
    // run affordable.
    for (size_t dataBytes : {3, 40})
        for (size_t offset = 0; offset < kBuffer; ++offset)
            expectRoundTrip(dataBytes, offset);
}

TEST(AudioCrossingDecoderRoundTrip, AnswersFrom3To994DataBytes)
{
    // Every length whose length bytes differ in the bits the calibration
    // and the stream split touch, and a stride through the rest.
    std::vector<size_t> sizes{3, 4, 5, 250, 251, 252, 253, 505, 506, 507, 762, 763, 764, 993, 994};
    for (size_t n = 6; n < 994; n += 13)
        sizes.push_back(n);
    // Each size is tried at one offset, spread by the multiplication: 994 gives 994 * 131 % 2048 =
    // 1190.
    for (size_t n : sizes)
        expectRoundTrip(n, (n * 131) % kBuffer);
}

TEST(AudioCrossingDecoderRoundTrip, LongestAnswerAtSpreadOffsets)
{
    for (size_t offset = 0; offset < kBuffer; offset += 97)
        expectRoundTrip(994, offset);
    // The steps of 97 end at 2037, so the last offset, 2047, is added by hand.
    expectRoundTrip(994, kBuffer - 1);
}

TEST(AudioCrossingDecoderRoundTrip, WholeSignalInOneBuffer)
{
    const Bytes packet = answerPacket(500);
    AudioCrossingDecoder decoder;
    Bytes out;
    EXPECT_EQ(decoder.decode(keysimSignal(crcFrame(packet)), out), Code::Ok);
    EXPECT_EQ(out, packet);
}

TEST(AudioCrossingDecoderRoundTrip, ByteInputAsTheQueueDeliversIt)
{
    const Bytes packet = answerPacket(20);
    const Samples s = keysimSignal(crcFrame(packet));
    Bytes pcm;
    // Low byte first. The value is made unsigned before the shift, so a negative sample splits by
    // its bit pattern: -2 is 0xFFFE and becomes FE, FF.
    for (int16_t v : s) {
        pcm.push_back(uint8_t(uint16_t(v) & 0xFF));
        pcm.push_back(uint8_t(uint16_t(v) >> 8));
    }
    AudioCrossingDecoder decoder;
    Bytes out(1024);
    // Goes in as the room in out and comes back as the packet's length.
    uint32_t len = 1024;
    ASSERT_EQ(decoder.decodeBytes(pcm.data(), pcm.size(), out.data(), &len), Code::Ok);
    ASSERT_EQ(len, packet.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + len), packet);
}

// Split points measured in the signal: the lead starts at 300, the start
// (first long cycle) at 300 + 360.
TEST(AudioCrossingDecoderSplit, InsideTheLeadInKeeps480Samples)
{
    const Bytes packet = answerPacket(30);
    const Samples s = keysimSignal(crcFrame(packet));
    // Sample 500 lies 200 samples into the lead-in, while the start comes only at 660. The first
    // call can therefore find no start, and it keeps the last 480 of its 500 samples so that the
    // lead-in can be recognised again with the next buffer.
    const size_t split = 300 + 200;
    AudioCrossingDecoder decoder;
    Bytes out;
    EXPECT_EQ(decoder.decode(std::span(s).first(split), out), Code::NoStart);
    EXPECT_EQ(decoder.carriedSamples(), 480u);
    EXPECT_EQ(decoder.decode(std::span(s).subspan(split), out), Code::Ok);
    EXPECT_EQ(out, packet);
}

TEST(AudioCrossingDecoderSplit, AfterTheStartKeepsTheAnswer)
{
    const Bytes packet = answerPacket(30);
    const Samples s = keysimSignal(crcFrame(packet));
    // The three splits fall at 680, inside the second long cycle; at 862, which is 50 samples into
    // the frame's bits; and at 1500, further along the signal.
    for (size_t split : {size_t(300 + 360 + 20), size_t(300 + 360 + 8 * 13 + 8 * 6 + 50), size_t(1500)}) {
        AudioCrossingDecoder decoder;
        Bytes out;
        // Once the start is known, the carry reaches back to sample 660 - 1 - 480 = 179, however
        // long the buffer was. A split at 680 thus keeps 501 samples, one at 862 keeps 683 and one
        // at 1500 keeps 1321.
        EXPECT_EQ(decoder.decode(std::span(s).first(split), out), Code::Incomplete) << split;
        // From 480 samples before the start.
        EXPECT_EQ(decoder.carriedSamples(), split - (300 + 360 - 1 - 480)) << split;
        EXPECT_EQ(decoder.decode(std::span(s).subspan(split), out), Code::Ok) << split;
        EXPECT_EQ(out, packet);
    }
}

TEST(AudioCrossingDecoderSplit, SmallAndOddBuffers)
{
    // A buffer has to hold enough of the lead-in to lock (15 intervals);
    // from there on the carry takes any split.
    const Bytes packet = answerPacket(25);
    const Samples s = keysimSignal(crcFrame(packet));
    // Half a lead-in cycle is 3 samples, so 15 intervals take 45 and fit even the smallest buffer,
    // 64. Buffers such as 100 or 333 are no multiple of a cycle's length, so their ends cut cycles
    // at changing places.
    for (size_t buffer : {size_t(64), size_t(100), size_t(333), size_t(1000), size_t(4096)}) {
        for (size_t offset : {size_t(0), size_t(17), size_t(63)}) {
            AudioCrossingDecoder decoder;
            const Fed fed = feed(decoder, s, offset, buffer);
            ASSERT_TRUE(fed.decoded) << buffer << " " << offset;
            EXPECT_EQ(fed.packet, packet);
        }
    }
}

// A long answer goes on from where the previous buffer left it: whatever
// the buffers, the result is the one the whole signal gives in one piece,
// for clean answers and for answers that noise has damaged.
TEST(AudioCrossingDecoderSplit, BuffersGiveWhatTheWholeSignalGives)
{
    const Bytes packet = answerPacket(600);
    const Samples clean = keysimSignal(crcFrame(packet));
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random(47);
    for (int noise : {0, 900, 2500, 6000}) {
        Samples s = clean;
        std::uniform_int_distribution<int> spread(-noise, noise);
        // Without the clamp, a loud sample plus noise could pass 32767 and wrap to a large
        // negative value in the cast, adding a crossing that noise alone would not make.
        for (auto& v : s)
            v = int16_t(std::clamp(int(v) + spread(random), -32768, 32767));
        AudioCrossingDecoder whole;
        Bytes expected;
        // Whether a noisy signal decodes at all is left open. The test only asks that the buffered
        // runs agree with the single call, and compares packets when there is one.
        const bool wholeDecoded = whole.decode(s, expected) == Code::Ok;
        for (size_t buffer : {size_t(333), size_t(2048), size_t(4096)}) {
            AudioCrossingDecoder decoder;
            const Fed fed = feed(decoder, s, 0, buffer);
            EXPECT_EQ(fed.decoded, wholeDecoded) << "noise " << noise << ", buffer " << buffer;
            if (wholeDecoded) {
                EXPECT_EQ(fed.packet, expected) << "noise " << noise << ", buffer " << buffer;
            }
        }
    }
}

TEST(AudioCrossingDecoderSignals, SilenceAndQuietNoiseHaveNoLeadIn)
{
    AudioCrossingDecoder decoder;
    Bytes out;
    EXPECT_EQ(decoder.decode(Samples(kBuffer, 0), out), Code::NoLeadIn);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> quiet(-199, 199);
    Samples s(kBuffer);
    for (auto& v : s)
        v = int16_t(quiet(rng));
    EXPECT_EQ(decoder.decode(s, out), Code::NoLeadIn);
    EXPECT_EQ(decoder.carriedSamples(), 0u);
}

TEST(AudioCrossingDecoderSignals, EmptyInput)
{
    AudioCrossingDecoder decoder;
    Bytes out;
    // No samples is a valid input that simply brings nothing, unlike a null pointer below.
    EXPECT_EQ(decoder.decode(Samples{}, out), Code::Incomplete);
    uint32_t len = 0;
    // Null output is accepted only together with a length to fill in, as the length query further
    // down does; with neither, the call is refused.
    EXPECT_EQ(decoder.decode(Samples{1}, nullptr, nullptr), Code::BadArgument);
    EXPECT_EQ(decoder.decodeBytes(nullptr, 2, nullptr, &len), Code::BadArgument);
}

TEST(AudioCrossingDecoderSignals, LoudNoiseAndClippedAudioNeverDecode)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> loud(-32768, 32767);
    // One decoder serves the 50 rounds, so whatever a round carries over is added to the next. The
    // carry must stay within its capacity even when no answer ever comes.
    AudioCrossingDecoder decoder;
    for (int round = 0; round < 50; ++round) {
        Samples s(kBuffer);
        for (auto& v : s)
            v = int16_t(loud(rng));
        // Odd rounds push samples to the two extremes, which leaves the crossings of the noise but
        // takes away its amplitudes.
        if (round % 2)
            for (auto& v : s)
                v = v > 0 ? int16_t(32767) : int16_t(-32768);
        Bytes out;
        const Code c = decoder.decode(s, out);
        EXPECT_NE(c, Code::Ok);
        EXPECT_LE(decoder.carriedSamples(), decoder.carryCapacity());
    }
}

// Modulation faults applied to one cycle of the data: a short high half
// turns bit A to 0 while bit B (the low half) stays 1; a short low half
// does the reverse.
Samples withDamagedOneBit(const Bytes& frame, size_t high, size_t low)
{
    Samples s = keysimSignal(frame);
    // Find the first 1 bit of the packet's data (after length and 5F).
    size_t at = 300 + 360 + 8 * 13 + 8 * 6;
    // Walks the frame's bits in sending order while at follows the matching sample. It starts at
    // 300 + 360 + 104 + 48 = 812 and moves 13 for a 1 and 6 for a 0, so a byte 0x03 takes 2 * 13 +
    // 6 * 6 = 62 samples. The first five bytes are passed over, so the length and the head stay
    // intact and the damage shows up in the check, not as a false start.
    for (size_t byte = 0; byte < frame.size(); ++byte)
        for (int bit = 0; bit < 8; ++bit) {
            const bool one = (frame[byte] >> bit) & 1;
            if (one && byte >= 5) {
                // Swaps the whole 13-sample cycle for the damaged one. With 3 and 4 samples the
                // rest of the signal moves up by 6, but the number of cycles stays the same, so
                // the later bits keep their places.
                Samples damaged(s.begin(), s.begin() + std::ptrdiff_t(at));
                cycle(damaged, high, low);
                damaged.insert(damaged.end(), s.begin() + std::ptrdiff_t(at + 13), s.end());
                return damaged;
            }
            at += one ? 13 : 6;
        }
    ADD_FAILURE() << "no 1 bit";
    return s;
}

// A fresh decoder's result for the answer frame of `packet` with one
// damaged cycle.
struct DamagedAnswer {
    Code code;
    Bytes out;
    size_t carried;
};

DamagedAnswer decodeDamaged(const Bytes& packet, size_t high, size_t low)
{
    AudioCrossingDecoder decoder;
    DamagedAnswer r{};
    r.code = decoder.decode(withDamagedOneBit(crcFrame(packet), high, low), r.out);
    r.carried = decoder.carriedSamples();
    return r;
}

TEST(AudioCrossingDecoderCheck, StreamBAnswersWhenStreamAFails)
{
    const Bytes packet = answerPacket(12);
    // The high half is cut from 9 to 3, so stream A reads 0, while the low half keeps its 4 and
    // stream B still reads 1.
    const DamagedAnswer r = decodeDamaged(packet, 3, 4);
    EXPECT_EQ(r.code, Code::Ok);
    EXPECT_EQ(r.out, packet);
}

TEST(AudioCrossingDecoderCheck, StreamAAnswersWhenStreamBFails)
{
    const Bytes packet = answerPacket(12);
    // Here the high half keeps its 9 and the low half shrinks from 4 to 3, so only stream B gets
    // the wrong bit.
    const DamagedAnswer r = decodeDamaged(packet, 9, 3);
    EXPECT_EQ(r.code, Code::Ok);
    EXPECT_EQ(r.out, packet);
}

TEST(AudioCrossingDecoderCheck, BothStreamsBrokenFailTheCheck)
{
    // 3 and 3 is exactly the cycle of a 0. Both streams then hold the same wrong bit, and neither
    // can pass the check. The failed answer is dropped from the carry.
    const DamagedAnswer r = decodeDamaged(answerPacket(12), 3, 3);
    EXPECT_EQ(r.code, Code::CheckFailed);
    EXPECT_EQ(r.carried, 0u);
}

TEST(AudioCrossingDecoderCheck, LengthOutOfRangeOrWrongHeadIsAFalseStart)
{
    struct Row {
        uint16_t length;
        uint8_t head;
    };
    // Length 0 and length 1001 lie just outside the accepted range; the limits test below uses
    // 1000, which is taken. The last row has a fitting length but a head other than 0x5F.
    for (const Row& r : {Row{0, 0x5F}, Row{1001, 0x5F}, Row{12, 0x60}}) {
        Bytes frame{uint8_t(r.length >> 8), uint8_t(r.length & 0xFF), r.head};
        frame.resize(20, 0x33);
        AudioCrossingDecoder decoder;
        Bytes out;
        // No other start in the input: "nothing found".
        EXPECT_EQ(decoder.decode(keysimSignal(frame), out), Code::Incomplete) << r.length;
        EXPECT_EQ(decoder.carriedSamples(), 0u);
    }
}

TEST(AudioCrossingDecoderCheck, AFalseStartDoesNotHideALaterAnswer)
{
    Bytes bad{0x00, 0x00, 0x5F};
    bad.resize(20, 0x33);
    const Bytes packet = answerPacket(10);
    Samples s = keysimSignal(bad);
    const Samples good = keysimSignal(crcFrame(packet));
    // Both signals go into one call, so the decoder has to resume its search behind the rejected
    // start, whose length is 0.
    s.insert(s.end(), good.begin(), good.end());
    AudioCrossingDecoder decoder;
    Bytes out;
    EXPECT_EQ(decoder.decode(s, out), Code::Ok);
    EXPECT_EQ(out, packet);
}

TEST(AudioCrossingDecoderOutput, CapacityAndLengthQuery)
{
    const Bytes packet = answerPacket(50);
    const Samples s = keysimSignal(crcFrame(packet));
    {
        AudioCrossingDecoder decoder;
        uint32_t len = 0;
        // A null output with a length pointer asks only for the size.
        EXPECT_EQ(decoder.decode(s, nullptr, &len), Code::Ok);
        EXPECT_EQ(len, packet.size());
    }
    {
        AudioCrossingDecoder decoder;
        Bytes out(packet.size());
        // One byte too little. The length is left as the caller gave it, and the answer is dropped
        // with the carry, so a second call with more room would need the samples again.
        uint32_t len = uint32_t(packet.size() - 1);
        EXPECT_EQ(decoder.decode(s, out.data(), &len), Code::OutputTooSmall);
        EXPECT_EQ(len, packet.size() - 1);
        EXPECT_EQ(decoder.carriedSamples(), 0u);
    }
    {
        AudioCrossingDecoder decoder;
        Bytes out(packet.size());
        uint32_t len = uint32_t(packet.size());
        EXPECT_EQ(decoder.decode(s, out.data(), &len), Code::Ok);
        EXPECT_EQ(out, packet);
    }
}

TEST(AudioCrossingDecoderLimits, InputAndCarryBounds)
{
    AudioCrossingDecoder decoder;
    Bytes out;
    // Longest input: 0x100003 bytes, i.e. 0x80001 samples.
    EXPECT_EQ(decoder.decode(Samples(AudioCrossingDecoder::kCapacity + 1, 0), out), Code::BadArgument);
    EXPECT_EQ(decoder.decode(Samples(AudioCrossingDecoder::kCapacity, 0), out), Code::NoLeadIn);

    // A lead-in that never ends keeps its last 480 samples; an answer that
    // never ends grows the carry up to its bound.
    Samples lead;
    // 400 cycles of 6 samples make 2400, well above the 480 that are kept.
    for (int i = 0; i < 400; ++i)
        cycle(lead, 3, 3);
    EXPECT_EQ(decoder.decode(lead, out), Code::NoStart);
    EXPECT_EQ(decoder.carriedSamples(), 480u);

    // A frame that claims 1000 bytes and whose data never ends.
    Samples start(300, 0);
    for (int i = 0; i < 60; ++i)
        cycle(start, 3, 3);
    for (int i = 0; i < 8; ++i)
        cycle(start, 9, 4);
    for (int i = 0; i < 8; ++i)
        cycle(start, 3, 3);
    // 0x03 and 0xE8 are the length, high byte first: 3 * 256 + 232 = 1000. Inside each byte the
    // lowest bit is sent first.
    for (uint8_t b : {0x03, 0xE8, 0x5F})
        for (int i = 0; i < 8; ++i)
            (b >> i) & 1 ? cycle(start, 9, 4) : cycle(start, 3, 3);
    EXPECT_EQ(decoder.decode(start, out), Code::Incomplete);
    Samples zeros;
    // 341 cycles of 6 samples make 2046, whole cycles only, so the pieces join without a broken
    // cycle between them.
    for (int i = 0; i < 341; ++i)
        cycle(zeros, 3, 3);
    Code c = Code::Incomplete;
    int calls = 0;
    // 1004 bytes are 8032 bits, and a call brings 341, so the check is due after around 24 calls.
    // The bound of 100 only ends the loop if the decoder keeps asking for more.
    while (c == Code::Incomplete && ++calls < 100)
        c = decoder.decode(zeros, out);
    // Fed in buffers, it is checked once length + 4 bytes have come.
    EXPECT_EQ(c, Code::CheckFailed);
    EXPECT_EQ(decoder.carriedSamples(), 0u);

    // In one buffer, its data runs into the decoded-byte limit.
    for (int i = 0; i < 1201 * 8; ++i)
        cycle(start, 3, 3);
    EXPECT_EQ(decoder.decode(start, out), Code::Overflow);
    EXPECT_EQ(decoder.carriedSamples(), 0u);
}

TEST(AudioCrossingDecoderLimits, CarryOverflow)
{
    AudioCrossingDecoder decoder;
    Bytes out;
    Samples lead;
    for (int i = 0; i < 400; ++i)
        cycle(lead, 3, 3);
    ASSERT_EQ(decoder.decode(lead, out), Code::NoStart);
    // This input alone is within the longest allowed, so it is no BadArgument. Together with the
    // 480 carried samples it comes to kCapacity + 1, one too many, and the decoder gives up the
    // carry as well.
    EXPECT_EQ(decoder.decode(Samples(AudioCrossingDecoder::kCapacity - 480 + 1, 0), out), Code::Overflow);
    EXPECT_EQ(decoder.carriedSamples(), 0u);
}

}  // namespace
