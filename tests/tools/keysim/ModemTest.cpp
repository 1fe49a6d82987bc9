/*
 * Checks the sound link in both directions without audio hardware. Answers go from PacketCodec
 * through AnswerModulator into the phone's AnswerDecoder, which listen() feeds in 2048-sample
 * buffers; phone frames go from test::phoneSamples into CommandDemodulator in chunks of varying
 * size. Both receivers carry state from one call to the next, so a frame may straddle buffers, and
 * tests use a fresh receiver where earlier sound must not matter. The last part models the lead-in
 * search of older phone decoders and checks that an answer does not set it off.
 */
#include "tests/tools/keysim/Phone.h"
#include "tools/keysim/AnswerModulator.h"
#include "tools/keysim/CommandDemodulator.h"
#include "tools/keysim/PacketCodec.h"

#include <gtest/gtest.h>

namespace keysim {
namespace {

using test::AnswerDecoder;

// Fills the data with a repeatable pattern: 11, 48, 85 and so on, modulo 256. As 37 is odd, any
// 256 successive bytes are all different.
QByteArray answerPacket(int dataBytes)
{
    QByteArray data(dataBytes, '\0');
    for (int i = 0; i < dataBytes; ++i)
        data[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    return PacketCodec::answer(0x13, 0, data);
}

// The packet is the last one decoded; the counters tell whether there were more. Decoder codes
// other than kOk and kCheck are not counted.
struct DecodeResult {
    int answers = 0;
    int checkFailures = 0;
    QByteArray packet;
};

// Plays samples into the phone's decoder in its 2048-sample input buffers,
// starting `offset` samples into the first buffer.
DecodeResult listen(const std::vector<std::int16_t>& answer, int offset, AnswerDecoder& decoder)
{
    std::vector<std::int16_t> stream(static_cast<std::size_t>(offset), 0);
    stream.insert(stream.end(), answer.begin(), answer.end());
    // Rounds up to whole buffers and leaves at least 2049 zeros after the answer, so its end is
    // always followed by silence. For example, 5000 samples become 4 * 2048 = 8192.
    stream.resize((stream.size() / 2048 + 2) * 2048, 0);
    DecodeResult r;
    for (std::size_t at = 0; at < stream.size(); at += 2048) {
        QByteArray out;
        // The caller's decoder is used for every buffer, so an answer begun in one can be finished
        // in a later one.
        const int code = decoder.decode(stream.data() + at, 2048, &out);
        if (code == AnswerDecoder::kOk) {
            ++r.answers;
            r.packet = out;
        } else if (code == AnswerDecoder::kCheck) {
            ++r.checkFailures;
        }
    }
    return r;
}

TEST(AnswerModulatorTest, CrcIsXmodem)
{
    // CRC-16/XMODEM check value of "123456789".
    EXPECT_EQ(AnswerModulator::crc16("123456789"), 0x31C3);
}

TEST(AnswerModulatorTest, SoundHasSilenceLeadAndCalibrationBeforeTheBits)
{
    const auto s = AnswerModulator::modulate(answerPacket(1));
    std::size_t i = 0;
    while (i < s.size() && s[i] == 0)
        ++i;
    // Counting the leading zeros leaves i at the first sounding sample, where the lead-in must
    // start.
    EXPECT_GE(i, 300u);
    // Captures i by reference and moves it on, so successive calls check adjoining stretches of
    // sound with no gap between them. One cycle is `high` samples at 8000 followed by `low`
    // samples at -8000.
    auto expectCycles = [&](int count, int high, int low) {
        for (int c = 0; c < count; ++c) {
            for (int k = 0; k < high; ++k, ++i)
                ASSERT_EQ(s[i], 8000) << "at " << i;
            for (int k = 0; k < low; ++k, ++i)
                ASSERT_EQ(s[i], -8000) << "at " << i;
        }
    };
    // 60 * 6 = 360 samples of lead, then calibration with 8 * 13 = 104 samples of long cycles and
    // 8 * 6 = 48 of short ones.
    expectCycles(60, 3, 3);
    expectCycles(8, 9, 4);
    expectCycles(8, 3, 3);
    // The frame's first byte is the length's high byte, 00: eight short cycles.
    expectCycles(8, 3, 3);
    EXPECT_EQ(s.back(), 0);
}

TEST(AnswerModulatorTest, DecodesAtEveryBufferOffset)
{
    // Every bit value and both byte streams' paths show up in a short answer.
    const QByteArray packet = answerPacket(12);
    const auto sound = AnswerModulator::modulate(packet);
    // These offsets cover every position of the answer's start within a buffer; 2048 would be the
    // same as 0 after one silent buffer. The decoder is new each time so that no pass can lean on
    // an earlier one.
    for (int offset = 0; offset < 2048; ++offset) {
        AnswerDecoder decoder;
        const DecodeResult r = listen(sound, offset, decoder);
        ASSERT_EQ(r.answers, 1) << "offset " << offset;
        ASSERT_EQ(r.packet, packet) << "offset " << offset;
        ASSERT_EQ(r.checkFailures, 0);
    }
}

TEST(AnswerModulatorTest, LongestPartAndShortestAnswerDecode)
{
    for (int bytes : {0, 1, PacketCodec::kMaxAnswerData - 28}) {
        const QByteArray packet = answerPacket(bytes);
        // Starts the answer on a buffer's first sample, shortly after it, near the middle and on
        // its last sample.
        for (int offset : {0, 17, 1000, 2047}) {
            AnswerDecoder decoder;
            const DecodeResult r = listen(AnswerModulator::modulate(packet), offset, decoder);
            EXPECT_EQ(r.answers, 1) << bytes << " bytes at " << offset;
            EXPECT_EQ(r.packet, packet);
        }
    }
}

TEST(AnswerModulatorTest, SuccessiveAnswersBothDecode)
{
    // The phone takes one answer per input buffer; answers are whole exchanges apart.
    auto sound = AnswerModulator::modulate(answerPacket(10));
    // Two buffers' worth of silence, so that the first answer's end and the second's start cannot
    // share a buffer.
    sound.insert(sound.end(), 4096, 0);
    const auto second = AnswerModulator::modulate(answerPacket(20));
    sound.insert(sound.end(), second.begin(), second.end());
    AnswerDecoder decoder;
    EXPECT_EQ(listen(sound, 100, decoder).answers, 2);
}

// A wrong CRC has to be reported exactly once and deliver no packet. For the half answer the test
// requires only that nothing decodes, whatever code the decoder returns.
TEST(AnswerModulatorTest, CorruptCrcFailsTheCheckAndTruncationNeverDecodes)
{
    AnswerModulator::Options bad;
    bad.corruptCrc = true;
    AnswerDecoder decoder;
    const DecodeResult corrupt = listen(AnswerModulator::modulate(answerPacket(12), bad), 5, decoder);
    EXPECT_EQ(corrupt.answers, 0);
    EXPECT_EQ(corrupt.checkFailures, 1);

    auto half = AnswerModulator::modulate(answerPacket(30));
    half.resize(half.size() / 2);
    AnswerDecoder other;
    EXPECT_EQ(listen(half, 5, other).answers, 0);
}

TEST(AnswerDecoderTest, SilenceHasNoLead)
{
    AnswerDecoder decoder;
    // A constant level has no edges, so it counts as silence although the samples are not zero.
    const std::vector<std::int16_t> quiet(2048, 150);
    EXPECT_EQ(decoder.decode(quiet.data(), quiet.size(), nullptr), AnswerDecoder::kNoLead);
    EXPECT_EQ(decoder.decode(quiet.data(), 0, nullptr), AnswerDecoder::kContinues);
}

// ---- the command direction -----------------------------------------------

struct ChunkCase {
    // Samples handed to each feed() call; the last call may get fewer.
    std::size_t chunk;
    // Applies to the first frame, which must be reported as version 1 with the trailer and version
    // 2 without. The second frame always has it.
    bool trailer;
    // Negates the whole signal; the demodulator must hear the same packets in either polarity.
    bool inverted;
};

class CommandDemodulatorTest : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(CommandDemodulatorTest, HearsThePhonesFrameInAnyChunking)
{
    const ChunkCase c = GetParam();
    const QByteArray packet = test::apduPacket(QByteArray::fromHex("00A4000002A001"), false);
    auto sound = test::phoneSamples(packet, c.trailer);
    const auto second = test::phoneSamples(test::handshakePacket(3), true);
    // The second frame follows directly, so the demodulator must find a new lead-in right after
    // the end of the first frame.
    sound.insert(sound.end(), second.begin(), second.end());
    if (c.inverted)
        for (auto& s : sound)
            s = static_cast<std::int16_t>(-s);
    CommandDemodulator demodulator;
    std::vector<CommandDemodulator::Frame> frames;
    for (std::size_t at = 0; at < sound.size(); at += c.chunk) {
        auto got = demodulator.feed(sound.data() + at, std::min(c.chunk, sound.size() - at));
        frames.insert(frames.end(), got.begin(), got.end());
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].packet, packet);
    EXPECT_EQ(frames[0].id, 200);
    EXPECT_EQ(frames[0].version, c.trailer ? 1 : 2);
    EXPECT_EQ(frames[1].packet, test::handshakePacket(3));
    // Neither the join between the frames nor the end of the sound may count as an error.
    EXPECT_EQ(demodulator.errorCount(), 0);
}

// A chunk of 1 forces all state to survive between calls, 7 drifts against the 6-sample cycles,
// 2048 is a usual buffer size, and 1u << 20 hands over both frames in one call.
INSTANTIATE_TEST_SUITE_P(Chunks, CommandDemodulatorTest,
                         ::testing::Values(ChunkCase{1, false, false}, ChunkCase{7, true, false},
                                           ChunkCase{2048, false, false}, ChunkCase{2048, false, true},
                                           ChunkCase{1u << 20, true, true}));

TEST(CommandDemodulatorTest2, DamagedFrameIsDroppedAndTheNextIsHeard)
{
    const QByteArray packet = test::apduPacket(QByteArray::fromHex("80FC220001"), false);
    auto damaged = test::phoneSamples(packet, false);
    // Turn one 0 bit of the packet into a 1 bit: find the 6-sample cycle of
    // some data bit well inside the frame and stretch it.
    const std::size_t at = 20 + 300 * 6 + 12 + 14 * 13 * 6;  // about the fifteenth byte
    // The offset works out at 20 + 1800 + 12 + 1092 = 2924. The six samples there are left out and
    // twelve take their place, so the rest of the frame is kept but comes six samples later.
    std::vector<std::int16_t> cut(damaged.begin(), damaged.begin() + static_cast<std::ptrdiff_t>(at));
    cut.insert(cut.end(), 6, std::int16_t(5355));
    cut.insert(cut.end(), 6, std::int16_t(-5356));
    cut.insert(cut.end(), damaged.begin() + static_cast<std::ptrdiff_t>(at + 6), damaged.end());
    const auto good = test::phoneSamples(packet, false);
    // The intact copy follows at once: the demodulator has to give up the damaged frame and still
    // catch this lead-in.
    cut.insert(cut.end(), good.begin(), good.end());
    CommandDemodulator demodulator;
    const auto frames = demodulator.feed(cut.data(), cut.size());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].packet, packet);
    EXPECT_GE(demodulator.errorCount(), 1);
}

TEST(CommandDemodulatorTest2, LongestFrameIsHeardAndNoiseIsNot)
{
    // The packet adds six bytes around its payload, five in front and the check at the end, hence
    // 1089 - 6.
    const QByteArray packet = test::apduPacket(QByteArray(1089 - 6, '\x5A'), true);
    ASSERT_EQ(packet.size(), 1089);
    const auto sound = test::phoneSamples(packet, false);
    CommandDemodulator demodulator;
    const auto frames = demodulator.feed(sound.data(), sound.size());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].packet, packet);

    std::vector<std::int16_t> noise(50000);
    // A fixed seed gives the same noise on every run. Unsigned overflow wraps by definition, and
    // the shift drops the low bits, which repeat quickly in a generator of this kind.
    unsigned seed = 1;
    for (auto& s : noise) {
        seed = seed * 1103515245u + 12345u;
        s = static_cast<std::int16_t>((seed >> 8) & 0xFFFF);
    }
    // Uses the demodulator that has just heard a good frame, so what it kept from that must not
    // let noise through either.
    EXPECT_TRUE(demodulator.feed(noise.data(), noise.size()).empty());
}

}  // namespace
}  // namespace keysim

namespace keysim {
namespace {

// The phone's older decoders find a lead-in by runs of equal sign. If one of
// them locked on our answer and saw the buffer end without a start, the
// phone's input callback would ask the key for its previous answer while this
// one is still arriving. This follows their lead-in search and checks that it
// never locks.
struct RunLengthSearch {
    // A run of more samples than this clears the history, as it cannot be part of a lead-in.
    int longest;
    // Neighbouring runs must differ by less than this. With 4, a run of 11 after one of 8 is
    // accepted, while 12 starts the history over.
    int tolerance;
    bool firstGeneration;

    // Takes a copy because baseline removal rewrites the samples. Returns true as soon as 15
    // similar runs in a row have been seen, false if the sound ends first.
    bool locks(std::vector<std::int16_t> s) const
    {
        if (firstGeneration) {
            // Baseline removal: each sample minus the mid-range of its +-16 window.
            const std::vector<std::int16_t> raw = s;
            for (std::size_t i = 0; i < s.size(); ++i) {
                // The window is cut short at both ends of the sound. It reads from raw, since s
                // already holds corrected values to the left of i. A constant level of 150 has
                // mid-range 150 and becomes 0.
                const std::size_t lo = i >= 16 ? i - 16 : 0;
                const std::size_t hi = std::min(i + 16, s.size() - 1);
                int mx = raw[lo], mn = raw[lo];
                for (std::size_t k = lo; k <= hi; ++k) {
                    mx = std::max<int>(mx, raw[k]);
                    mn = std::min<int>(mn, raw[k]);
                }
                s[i] = static_cast<std::int16_t>(raw[i] - (mx + mn) / 2);
            }
        }
        std::vector<int> history;
        bool locked = false;
        int positive = 0, negative = 0;
        auto runEnded = [&](int r) {
            // Before a lock, runs of up to 4 samples count as too short.
            int g = 4;
            if (locked) {
                int sum = 0;
                for (int k = 0; k < 15; ++k)
                    sum += history[static_cast<std::size_t>(k)];
                g = firstGeneration ? sum / 30 : static_cast<int>((sum / 15) / 1.6);
            }
            // A short run wipes the history. This is what protects the answer: its 3-sample half
            // cycles never enter, and in a 9 + 4 calibration cycle the 4 erases the 9 before it.
            if (r <= g) {
                if (!locked && r > 0)
                    history.clear();
                return;
            }
            if (r > longest) {
                history.clear();
                locked = false;
                return;
            }
            // A run that does not fit its predecessor becomes the first of a new history rather
            // than being dropped, since a real lead-in may start with it.
            if (!history.empty() && std::abs(r - history.back()) >= tolerance) {
                history.assign(1, r);
                locked = false;
                return;
            }
            history.push_back(r);
            if (history.size() >= 80)
                history.erase(history.begin(), history.end() - 40);
            if (history.size() >= 15)
                locked = true;
        };
        for (std::size_t i = 0; i < s.size(); ++i) {
            // Near-silence neither extends nor ends a run. The bound check comes first so that the
            // look-ahead stays inside the vector; the last two samples are judged by sign alone.
            if (i + 2 < s.size() && std::abs(s[i]) <= 199 && std::abs(s[i + 1]) <= 199 && std::abs(s[i + 2]) <= 199)
                continue;
            // A zero sample continues an open positive run; otherwise it counts as negative.
            if (s[i] > 0 || (s[i] == 0 && positive > 0)) {
                if (negative > 0) {
                    runEnded(negative);
                    negative = 0;
                }
                ++positive;
            } else {
                if (positive > 0) {
                    runEnded(positive);
                    positive = 0;
                }
                ++negative;
            }
            if (locked)
                return true;
        }
        return false;
    }
};

TEST(AnswerModulatorTest, OlderPhoneDecodersNeverLockOnTheAnswer)
{
    for (int bytes : {0, 3, 200}) {
        QByteArray data(bytes, '\0');  // long runs of 0 bits as well
        // Sets every third byte and leaves two zero bytes between, so long stretches of equal
        // short cycles occur.
        for (int i = 0; i < bytes; i += 3)
            data[i] = static_cast<char>(i);
        const auto sound = AnswerModulator::modulate(PacketCodec::answer(0x14, 0, data));
        EXPECT_FALSE((RunLengthSearch{32, 6, false}.locks(sound))) << bytes;
        EXPECT_FALSE((RunLengthSearch{23, 4, true}.locks(sound))) << bytes;
    }
    // The search does lock on a signal of its own kind (runs of 8 samples).
    std::vector<std::int16_t> own;
    // Guards against a search that cannot lock at all, which would pass the checks above. Runs of
    // 8 lie between 4 and 23 and do not differ, so the fifteenth one, after 120 samples, locks.
    for (int c = 0; c < 40; ++c) {
        own.insert(own.end(), 8, std::int16_t(8000));
        own.insert(own.end(), 8, std::int16_t(-8000));
    }
    EXPECT_TRUE((RunLengthSearch{23, 4, true}.locks(own)));
}

}  // namespace
}  // namespace keysim
