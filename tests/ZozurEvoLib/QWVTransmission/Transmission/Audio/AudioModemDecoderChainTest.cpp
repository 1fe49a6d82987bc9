/*
 * Builds modem signals from a known packet, decodes them through AudioModemDecoderChain and
 * compares the result with that packet. The newest generation is covered by keysimSignal over a
 * crcFrame, the two older ones by legacySignal over an xorFrame in full or half periods. Streaming
 * tests go through feedChain, which calls decode on one chain buffer by buffer, while the
 * byte-entry test hands a whole recording to one chosen generation. The length argument is input
 * and output at once, so it is set to the capacity again before a call reuses it.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemDecoderChain.h"

#include "tests/ZozurEvoLib/QWVTransmission/Transmission/Audio/DecoderFeed.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/Audio/TestSignals.h"

#include <gtest/gtest.h>

namespace {

using namespace test_signals;
using Samples = std::vector<int16_t>;
using Bytes = std::vector<uint8_t>;
using Code = AudioModemCode;

// Feeds buffers to the chain as the input callback does; returns the codes.
std::vector<Code> feedChain(AudioModemDecoderChain& chain, const Samples& s, Bytes& answer)
{
    std::vector<Code> codes;
    // The last buffer may be shorter than 2048 samples: a signal of 5000 is fed as 2048, 2048 and
    // 904. Feeding stops at the first Ok, so a successful run has Ok as its last code; without
    // one, answer keeps its old content.
    for (size_t at = 0; at < s.size(); at += 2048) {
        Bytes out(AudioModemDecoder::kAnswerCapacity);
        uint32_t len = AudioModemDecoder::kAnswerCapacity;
        const Code c = chain.decode(std::span(s).subspan(at, std::min<size_t>(2048, s.size() - at)), out.data(), &len);
        codes.push_back(c);
        if (c == Code::Ok) {
            answer.assign(out.begin(), out.begin() + len);
            break;
        }
    }
    return codes;
}

TEST(AudioModemDecoderChain, NewestAnswerWithoutAskingForThePreviousResult)
{
    // Before the answer is complete the last decoder tried must not report
    // a lead-in without start or a failed check: the session would then ask
    // the key for its previous result.
    const Bytes packet = answerPacket(300);
    AudioModemDecoderChain chain;
    Bytes answer;
    const auto codes = feedChain(chain, keysimSignal(crcFrame(packet)), answer);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), Code::Ok);
    EXPECT_EQ(answer, packet);
    // The final code was just checked to be Ok and is left out. The sum on the left avoids the
    // unsigned wrap that size() - 1 would give for an empty list.
    for (size_t i = 0; i + 1 < codes.size(); ++i) {
        EXPECT_NE(codes[i], Code::NoStart) << i;
        EXPECT_NE(codes[i], Code::CheckFailed) << i;
    }
}

TEST(AudioModemDecoderChain, OlderAnswersReachTheirGeneration)
{
    for (bool half : {false, true}) {
        const Bytes packet = answerPacket(30);
        AudioModemDecoderChain chain;
        Bytes answer;
        const auto codes = feedChain(chain, legacySignal(xorFrame(packet), half), answer);
        EXPECT_EQ(codes.back(), Code::Ok) << half;
        EXPECT_EQ(answer, packet);
    }
}

TEST(AudioModemDecoderChain, EachGenerationByItsByteEntry)
{
    const Bytes packet = answerPacket(12);
    // The byte entries take 16-bit samples low byte first. Going through uint16_t keeps the shift
    // free of sign bits: -5356 is 0xEB14 and becomes 0x14, 0xEB.
    auto pcmOf = [](const Samples& s) {
        Bytes pcm;
        for (int16_t v : s) {
            pcm.push_back(uint8_t(uint16_t(v) & 0xFF));
            pcm.push_back(uint8_t(uint16_t(v) >> 8));
        }
        return pcm;
    };
    const Bytes newest = pcmOf(keysimSignal(crcFrame(packet)));
    const Bytes full = pcmOf(legacySignal(xorFrame(packet), false));
    const Bytes half = pcmOf(legacySignal(xorFrame(packet), true));
    AudioModemDecoderChain chain;
    Bytes out(1024);
    uint32_t len = 1024;
    ASSERT_EQ(chain.DecodeAudioData_NewNew(newest.data(), newest.size(), out.data(), &len), Code::Ok);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + len), packet);
    // The previous call replaced the capacity with the packet length, so without this reset the
    // next decoder would be told of a smaller buffer.
    len = 1024;
    ASSERT_EQ(chain.DecodeAudioData_New(full.data(), full.size(), out.data(), &len), Code::Ok);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + len), packet);
    len = 1024;
    ASSERT_EQ(chain.DecodeAudioData(half.data(), half.size(), out.data(), &len), Code::Ok);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + len), packet);
    // Each generation rejects the others' signals.
    len = 1024;
    EXPECT_NE(chain.DecodeAudioData_NewNew(full.data(), full.size(), out.data(), &len), Code::Ok);
    len = 1024;
    EXPECT_NE(chain.DecodeAudioData(newest.data(), newest.size(), out.data(), &len), Code::Ok);
}

TEST(AudioModemDecoderChain, SilenceGivesNoLeadIn)
{
    AudioModemDecoderChain chain;
    Bytes out(16);
    uint32_t len = 16;
    EXPECT_EQ(chain.decode(Samples(2048, 0), out.data(), &len), Code::NoLeadIn);
    // The same silence with no length pointer must be refused as a bad argument, not reported as a
    // missing lead-in.
    EXPECT_EQ(chain.decode(Samples(2048, 0), out.data(), nullptr), Code::BadArgument);
}

}  // namespace
