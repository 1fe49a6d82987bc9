// The client's modem against the simulated key's, written apart: answers
// sounded by the key decode with the newest decoder, and commands sounded by
// the client are heard by the key.
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioCrossingDecoder.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemEncoder.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/Audio/DecoderFeed.h"
#include "tools/keysim/AnswerModulator.h"
#include "tools/keysim/CommandDemodulator.h"

#include <gtest/gtest.h>

namespace {

QByteArray answerPacket(int dataBytes, int seed)
{
    // 5F, length, type, status, data, check: the key's answer packet.
    QByteArray p;
    // The check byte is the XOR from the type at index 2 to the last data byte, leaving out 5F and
    // the length. With 3 data bytes and seed 3 the data is 03 0A 11, and 13 ^ 00 ^ 03 ^ 0A ^ 11
    // gives 0B.
    p.append(char(0x5F));
    p.append(char((dataBytes + 2) & 0xFF));
    p.append(char(0x13));
    p.append(char(0x00));
    for (int i = 0; i < dataBytes; ++i)
        p.append(char((i * 7 + seed) & 0xFF));
    char x = 0;
    for (int i = 2; i < p.size(); ++i)
        x = char(x ^ p[i]);
    p.append(x);
    return p;
}

std::vector<int16_t> toSamples(const std::vector<std::int16_t>& s)
{
    return std::vector<int16_t>(s.begin(), s.end());
}

TEST(KeysimModemTest, KeyAnswersDecodeAtSpreadOffsets)
{
    for (int dataBytes : {3, 40, 250, 600, 990}) {
        const QByteArray packet = answerPacket(dataBytes, dataBytes);
        const auto signal = toSamples(keysim::AnswerModulator::modulate(packet));
        // The leading silence moves the answer's start against the 2048-sample buffers. Offset
        // 2047 leaves just one sample of the signal in the first buffer, so the decoder has to
        // carry its state from call to call.
        for (size_t offset : {size_t(0), size_t(1), size_t(511), size_t(1024), size_t(2047)}) {
            // A new decoder for each offset keeps one run's state out of the next.
            AudioCrossingDecoder decoder;
            auto fed = test_signals::feed(decoder, signal, offset, 2048);
            ASSERT_TRUE(fed.decoded) << dataBytes << " bytes at offset " << offset;
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(fed.packet.data()), qsizetype(fed.packet.size())),
                      packet);
        }
    }
}

// feed stops early only on Ok, so a false decoded means that the whole signal went through and no
// buffer was answered with Ok.
TEST(KeysimModemTest, CorruptedCheckOfTheKeyIsNotAccepted)
{
    const auto signal = toSamples(keysim::AnswerModulator::modulate(answerPacket(20, 1), {.corruptCrc = true}));
    AudioCrossingDecoder decoder;
    auto fed = test_signals::feed(decoder, signal, 100, 2048);
    EXPECT_FALSE(fed.decoded);
}

TEST(KeysimModemTest, KeyHearsTheClientsCommands)
{
    const std::vector<uint8_t> apdu = {0x00, 0xA4, 0x00, 0x00, 0x02, 0x20, 0x01};
    auto packet = AudioModemEncoder::apduPacket(apdu, false);
    ASSERT_TRUE(packet);
    // The id 7 given here must come back in the heard frame, next to the packet without its
    // framing.
    auto frame = AudioModemEncoder::frame(*packet, 7, false);
    ASSERT_TRUE(frame);
    const auto samples = AudioModemEncoder::samples(*frame, 0, 0);

    keysim::CommandDemodulator key;
    std::vector<keysim::CommandDemodulator::Frame> heard;
    // Delivered in the odd pieces an output queue might use.
    for (size_t at = 0; at < samples.size(); at += 1000) {
        // The last piece may be shorter than 1000 samples. Pieces do not line up with bits or
        // bytes, so the demodulator must join them itself.
        const size_t n = std::min<size_t>(1000, samples.size() - at);
        auto frames = key.feed(reinterpret_cast<const std::int16_t*>(samples.data() + at), n);
        heard.insert(heard.end(), frames.begin(), frames.end());
    }
    // Exactly one frame may be heard; checking the count first also guards the heard[0] reads
    // below.
    ASSERT_EQ(heard.size(), 1u) << key.lastError().toStdString();
    EXPECT_EQ(heard[0].id, 7);
    EXPECT_EQ(heard[0].packet, QByteArray(reinterpret_cast<const char*>(packet->data()), qsizetype(packet->size())));
}

}  // namespace
