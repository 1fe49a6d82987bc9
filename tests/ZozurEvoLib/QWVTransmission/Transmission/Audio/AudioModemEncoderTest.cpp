/*
 * Checks the encoder layer by layer: a command is wrapped into a packet, the packet into a frame,
 * and the frame is turned into 16-bit samples. The lower layers are compared with literal bytes
 * or, for samples, with bits that bitsOf measures back from the signal and expectedBits derives
 * from the frame. The buffer-writing entries are then checked against those layers, mostly by
 * length and once sample by sample. They follow a two-call protocol: a null output asks for the
 * size in bytes, and a second call with that size fills the buffer.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemEncoder.h"

#include "tests/ZozurEvoLib/QWVTransmission/Transmission/Audio/DecoderFeed.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the samples back into bits by their own rules: 20 lead-in samples,
// then cycles of a high run followed by a low run of the same length,
// 3 + 3 for bit 0 and 6 + 6 for bit 1. Any other sample fails the test.
std::vector<int> bitsOf(const std::vector<int16_t>& s)
{
    std::vector<int> bits;
    // A failure here does not leave the function, so the loops test the size themselves. A signal
    // shorter than 20 samples gives an empty bit list.
    EXPECT_GE(s.size(), 20u);
    for (size_t i = 0; i < 20 && i < s.size(); ++i)
        EXPECT_EQ(s[i], 31354) << "lead-in sample " << i;
    size_t i = 20;
    while (i < s.size()) {
        // Both runs are counted afresh for each cycle, and the next high sample ends the low run,
        // so neighbouring cycles cannot merge. Six samples of 5355 followed by six of -5356 give
        // one 1 bit.
        size_t high = 0, low = 0;
        while (i < s.size() && s[i] == 5355) {
            ++high;
            ++i;
        }
        while (i < s.size() && s[i] == -5356) {
            ++low;
            ++i;
        }
        if (high == 3 && low == 3) {
            bits.push_back(0);
        } else if (high == 6 && low == 6) {
            bits.push_back(1);
        } else {
            ADD_FAILURE() << "bad cycle " << high << "+" << low << " ending at sample " << i;
            // Stopping is required: a sample of any other value leaves both counts at 0 and i
            // unmoved, so the outer loop would never end.
            break;
        }
    }
    return bits;
}

// Bit order on the line: the lead of zeros, one start bit of 1, 13 bits for each frame byte, then
// the tail of zeros. Data bits go lowest first, so 0x0F gives 1 1 1 1 0 0 0 0 followed by the
// separator 0 0 0 0 1.
std::vector<int> expectedBits(const Bytes& frame, int lead, int tail)
{
    std::vector<int> bits(size_t(lead), 0);
    bits.push_back(1);
    for (uint8_t b : frame) {
        for (int i = 0; i < 8; ++i)
            bits.push_back((b >> i) & 1);
        bits.insert(bits.end(), {0, 0, 0, 0, 1});
    }
    bits.insert(bits.end(), size_t(tail), 0);
    return bits;
}

TEST(AudioModemPackets, ApduPacketWrapsTheApduWithLengthTypeAndCheck)
{
    const Bytes apdu{0x00, 0xA4, 0x00, 0x00};
    // The length byte counts the command plus 3, here 4 + 3 = 7. The last byte is the XOR from the
    // type byte onwards: 0x13 ^ 0x00 ^ 0xA4 = 0xB7. With the flag set the type is 0x14 and the
    // check follows it to 0xB0.
    EXPECT_EQ(*AudioModemEncoder::apduPacket(apdu, false),
              (Bytes{0xF5, 0x54, 0x07, 0x13, 0x00, 0x00, 0xA4, 0x00, 0x00, 0xB7}));
    EXPECT_EQ(*AudioModemEncoder::apduPacket(apdu, true),
              (Bytes{0xF5, 0x54, 0x07, 0x14, 0x00, 0x00, 0xA4, 0x00, 0x00, 0xB0}));
    // L = 256 + 3 carries into byte 1.
    const auto big = AudioModemEncoder::apduPacket(Bytes(256, 0x11), false);
    ASSERT_TRUE(big);
    // 259 is 0x103: its upper part is added to the 0x54 of byte 1 and 0x03 stays in byte 2. The
    // packet is 6 bytes longer than the command, hence 262.
    EXPECT_EQ((*big)[1], 0x55);
    EXPECT_EQ((*big)[2], 0x03);
    EXPECT_EQ(big->size(), 262u);
    EXPECT_FALSE(AudioModemEncoder::apduPacket({}, false));
    // The packet adds 6 bytes and the frame 11 more, so 1083 is the longest command that fits:
    // 1083 + 17 = 1100.
    EXPECT_FALSE(AudioModemEncoder::apduPacket(Bytes(1084, 0), false));  // frame of 1101 bytes
    EXPECT_TRUE(AudioModemEncoder::apduPacket(Bytes(1083, 0), false));
}

TEST(AudioModemPackets, HandshakePacketForEachCommandByte)
{
    struct Row {
        uint8_t c;
        uint8_t check;
    };
    // The check again runs from the type byte: for command 2 it is 0x12 ^ 0x00 ^ 0x02 ^ 0x01 =
    // 0x11. Commands outside 1 to 3 give no packet.
    for (const Row& r : {Row{1, 0x12}, Row{2, 0x11}, Row{3, 0x10}}) {
        const auto p = AudioModemEncoder::handshakePacket(r.c);
        ASSERT_TRUE(p) << int(r.c);
        EXPECT_EQ(Bytes(p->begin(), p->end()), (Bytes{0xF5, 0x54, 0x05, 0x12, 0x00, r.c, 0x01, r.check}));
    }
    EXPECT_FALSE(AudioModemEncoder::handshakePacket(0));
    EXPECT_FALSE(AudioModemEncoder::handshakePacket(4));
}

TEST(AudioModemFrames, FrameWithoutTrailer)
{
    const Bytes packet{0x01, 0x02, 0x04};
    // After the four fixed bytes come the frame id (200 = 0x00C8) and the packet length, both high
    // byte first, with 0x02 between them marking a frame without trailer. The packet is followed
    // by its XOR, 1 ^ 2 ^ 4 = 7, and a zero byte, so the frame costs 11 bytes beyond the packet.
    EXPECT_EQ(*AudioModemEncoder::frame(packet, 200, false),
              (Bytes{0x0F, 0xF0, 0x55, 0xAA, 0x00, 0xC8, 0x02, 0x00, 0x03, 0x01, 0x02, 0x04, 0x07, 0x00}));
}

TEST(AudioModemFrames, FrameIdZeroIsSentAs118)
{
    const auto f = AudioModemEncoder::frame(Bytes{0xAA}, 0, false);
    ASSERT_TRUE(f);
    EXPECT_EQ((*f)[4], 0x00);
    EXPECT_EQ((*f)[5], 0x76);
}

TEST(AudioModemFrames, TrailerValuesAndTheirCheck)
{
    const Bytes packet{0x10};
    const auto zero = AudioModemEncoder::frame(packet, 200, true);
    ASSERT_TRUE(zero);
    // The trailer adds 10 value bytes and their XOR, which makes 1 + 11 + 11 = 23. For a one-byte
    // packet it starts at index 11, and the closing zero byte moves behind it to index 22.
    EXPECT_EQ(zero->size(), 23u);
    EXPECT_EQ((*zero)[6], 1);
    EXPECT_EQ(Bytes(zero->begin() + 11, zero->end()), Bytes(12, 0x00));

    AudioFrameTrailer t;
    t.t0 = 1234;  // >= 128: 123 | 0x80 = 0xFB
    t.t1 = 0x0102;
    t.t2 = 0x0304;
    t.t3 = 0x0506;
    t.t4 = 0x07;
    t.t5 = 0x0809;
    const auto f = AudioModemEncoder::frame(packet, 200, true, t);
    ASSERT_TRUE(f);
    // t0 and t4 take one byte each, the other values two bytes with the high one first. The check
    // at index 21 covers these ten bytes alone, not the packet before them.
    const Bytes trailer{0xFB, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
    EXPECT_EQ(Bytes(f->begin() + 11, f->begin() + 21), trailer);
    uint8_t x = 0;
    for (uint8_t b : trailer)
        x ^= b;
    EXPECT_EQ((*f)[21], x);
    EXPECT_EQ((*f)[22], 0x00);

    // 127 is the largest t0 sent unchanged; from 128 on it is divided by ten and marked with the
    // top bit.
    t.t0 = 127;
    EXPECT_EQ((*AudioModemEncoder::frame(packet, 200, true, t))[11], 127);
}

TEST(AudioModemFrames, LongestFrameIs1100Bytes)
{
    // The limit applies to the finished frame: 1089 + 11 and 1078 + 22 both reach exactly 1100
    // bytes.
    EXPECT_TRUE(AudioModemEncoder::frame(Bytes(1089, 0x55), 200, false));
    EXPECT_FALSE(AudioModemEncoder::frame(Bytes(1090, 0x55), 200, false));
    EXPECT_TRUE(AudioModemEncoder::frame(Bytes(1078, 0x55), 200, true));
    EXPECT_FALSE(AudioModemEncoder::frame(Bytes(1079, 0x55), 200, true));
}

TEST(AudioModemSamples, SamplesFollowTheBitRules)
{
    struct Row {
        Bytes frame;
        int leadArg, tailArg, lead, tail;
    };
    const std::vector<Row> rows{
        {{0x0F}, 300, 20, 300, 20},
        {{0x00, 0xFF, 0xA5}, 0, 0, 160, 20},
        {{0x80}, 5, 7, 5, 7},
    };
    for (const Row& r : rows) {
        const auto s = AudioModemEncoder::samples(r.frame, uint16_t(r.leadArg), uint16_t(r.tailArg));
        EXPECT_EQ(bitsOf(s), expectedBits(r.frame, r.lead, r.tail));
        // The count must be exact and not just an upper bound, because buffer sizes are taken from
        // it. It depends on the frame's bits, since a 1 takes 12 samples and a 0 takes 6.
        EXPECT_EQ(AudioModemEncoder::sampleCount(r.frame, uint16_t(r.leadArg), uint16_t(r.tailArg)), s.size());
    }
}

TEST(AudioModemSamples, FirstSamplesOfLeadInAndBits)
{
    const auto s = AudioModemEncoder::samples(Bytes{0x01}, 300, 20);
    // Keeps the fixed indexes below inside the signal before they are read.
    ASSERT_GT(s.size(), 20u + 300 * 6 + 12 + 24);
    EXPECT_EQ(s[19], 31354);
    // Lead bit 0: 3 high, 3 low.
    EXPECT_EQ((std::vector<int16_t>(s.begin() + 20, s.begin() + 26)),
              (std::vector<int16_t>{5355, 5355, 5355, -5356, -5356, -5356}));
    // Start bit and the frame's first bit (0x01: 1): 6 high, 6 low.
    const size_t startBit = 20 + 300 * 6;
    EXPECT_EQ(s[startBit], 5355);
    EXPECT_EQ(s[startBit + 5], 5355);
    EXPECT_EQ(s[startBit + 6], -5356);
    EXPECT_EQ(s[startBit + 11], -5356);
    EXPECT_EQ(s[startBit + 12], 5355);
    EXPECT_EQ(s[startBit + 17], 5355);
}

TEST(AudioModemSamples, EncodeOneBitSelectorsPickByteOrder)
{
    std::vector<uint8_t> buf(24, 0);
    size_t pos = 0;
    // With the last argument false, a short cycle of 6 samples or 12 bytes is written. 5355 is
    // 0x14EB and appears as EB 14, -5356 is 0xEB14 and appears as 14 EB.
    ASSERT_TRUE(AudioModemEncoder::EncodeOneBit(buf, &pos, 0, 1, false));
    EXPECT_EQ(pos, 12u);
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 12),
              (Bytes{0xEB, 0x14, 0xEB, 0x14, 0xEB, 0x14, 0x14, 0xEB, 0x14, 0xEB, 0x14, 0xEB}));
    pos = 0;
    // Changing the third argument to 1 repeats one byte within a sample: the cycle now opens with
    // 14 14, and its low half opens with EB EB.
    ASSERT_TRUE(AudioModemEncoder::EncodeOneBit(buf, &pos, 1, 1, false));
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 2), (Bytes{0x14, 0x14}));
    EXPECT_EQ(Bytes(buf.begin() + 6, buf.begin() + 8), (Bytes{0xEB, 0xEB}));
    // Only 20 bytes remain after position 4, so the long cycle is refused and the position must
    // stay where it was.
    pos = 4;
    EXPECT_FALSE(AudioModemEncoder::EncodeOneBit(buf, &pos, 0, 1, true));  // 24 bytes do not fit
    EXPECT_EQ(pos, 4u);
}

TEST(AudioModemEntries, SizeQueryThenExactBuffer)
{
    const Bytes apdu{0x00, 0xA4, 0x00, 0x00};
    uint32_t size = 0;
    ASSERT_EQ(AudioModemEncoder::EncodeApduPacket(apdu.data(), 4, nullptr, &size, 200, false, false, 300, 20),
              AudioModemCode::Ok);
    // Frame of 10 + 11 bytes.
    const auto frame = AudioModemEncoder::frame(*AudioModemEncoder::apduPacket(apdu, false), 200, false);
    EXPECT_EQ(size, 2 * AudioModemEncoder::sampleCount(*frame, 300, 20));
    // The bound assumes a frame of nothing but 1 bits: 8 * 24 + 4 * 12 + 24 = 264 bytes for each
    // frame byte. The fixed part is 40 for the lead-in, 3600 for 300 lead bits, 24 for the start
    // bit and 240 for the tail, together 3904.
    EXPECT_LE(size, 3904u + 264u * 21u);

    // The extra byte is a guard: it must still hold 0xCC after the call, which shows that nothing
    // was written past the reported size.
    std::vector<uint8_t> out(size + 1, 0xCC);
    uint32_t len = size;
    ASSERT_EQ(AudioModemEncoder::EncodeApduPacket(apdu.data(), 4, out.data(), &len, 200, false, false, 300, 20),
              AudioModemCode::Ok);
    EXPECT_EQ(len, size);
    EXPECT_EQ(out[size], 0xCC);
    const auto samples = AudioModemEncoder::samples(*frame, 300, 20);
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(int16_t(uint16_t(out[2 * i] | out[2 * i + 1] << 8)), samples[i]) << i;

    // One byte less than needed must be reported as too small.
    len = size - 1;
    EXPECT_EQ(AudioModemEncoder::EncodeApduPacket(apdu.data(), 4, out.data(), &len, 200, false, false, 300, 20),
              AudioModemCode::OutputTooSmall);
}

TEST(AudioModemEntries, BadArguments)
{
    const Bytes apdu{0x00};
    uint32_t len = 0;
    // The null output makes these size queries, so the codes show that arguments are checked even
    // when nothing is to be written.
    EXPECT_EQ(AudioModemEncoder::EncodeApduPacket(nullptr, 1, nullptr, &len, 200, false, false, 300, 20),
              AudioModemCode::BadArgument);
    EXPECT_EQ(AudioModemEncoder::EncodeApduPacket(apdu.data(), 0, nullptr, &len, 200, false, false, 300, 20),
              AudioModemCode::BadArgument);
    EXPECT_EQ(AudioModemEncoder::EncodeApduPacket(apdu.data(), 1, nullptr, nullptr, 200, false, false, 300, 20),
              AudioModemCode::BadArgument);
    EXPECT_EQ(AudioModemEncoder::EncodeHandshakePacket(200, 0, nullptr, &len, 300, 20), AudioModemCode::BadArgument);
    EXPECT_EQ(AudioModemEncoder::EncodeHandshakePacket(200, 1, nullptr, nullptr, 300, 20),
              AudioModemCode::BadArgument);
    // 1090 bytes and the 11 bytes of framing exceed the 1100-byte limit, so even the size query
    // fails.
    const Bytes big(1090, 0);
    EXPECT_EQ(AudioModemEncoder::EncodeAudioData(big.data(), uint32_t(big.size()), nullptr, &len, 200, 300, 20, {},
                                                 false),
              AudioModemCode::BadArgument);
}

TEST(AudioModemEntries, SubframeRequestIsSentAsItStands)
{
    const Bytes request{0xF5, 0x54, 0x04, 0x17, 0x01, 0x01, 0x17};
    uint32_t len = 0;
    // With the seventh argument true the bytes are not wrapped again: they already carry their own
    // header and check (0x17 ^ 0x01 ^ 0x01 = 0x17). The expected frame is therefore built from the
    // request directly, without apduPacket.
    ASSERT_EQ(AudioModemEncoder::EncodeApduPacket(request.data(), 7, nullptr, &len, 200, false, true, 300, 20),
              AudioModemCode::Ok);
    std::vector<uint8_t> out(len);
    ASSERT_EQ(AudioModemEncoder::EncodeApduPacket(request.data(), 7, out.data(), &len, 200, false, true, 300, 20),
              AudioModemCode::Ok);
    const auto frame = AudioModemEncoder::frame(request, 200, false);
    EXPECT_EQ(len, 2 * AudioModemEncoder::sampleCount(*frame, 300, 20));
}

TEST(AudioModemEntries, HandshakeIsSentWithTrailer)
{
    uint32_t len = 0;
    ASSERT_EQ(AudioModemEncoder::EncodeHandshakePacket(200, 2, nullptr, &len, 300, 20), AudioModemCode::Ok);
    const auto p = AudioModemEncoder::handshakePacket(2);
    const auto frame = AudioModemEncoder::frame(Bytes(p->begin(), p->end()), 200, true);
    // 8 packet bytes, 11 of framing and 11 of trailer. A handshake sent without its trailer would
    // be shorter and fail the length comparison below.
    ASSERT_EQ(frame->size(), 30u);
    EXPECT_EQ(len, 2 * AudioModemEncoder::sampleCount(*frame, 300, 20));
}

}  // namespace
