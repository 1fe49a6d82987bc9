/*
 * Pins the sample arithmetic under the audio modem with small hand-made signals: the CRC, the
 * search for zero crossings, and the baseline and amplitude of a window of samples. The crossing
 * tests check both the returned time and the position left behind, since a later search carries on
 * from that position. The level tests start from GetBaseLine and then hold AdjustWavData, which
 * works in place, to the same baselines.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemCrc.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioSignal.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using Samples = std::vector<int16_t>;

TEST(AudioModemCrc, XmodemCheckValue)
{
    // The published check value of CRC-16/XMODEM over "123456789".
    const std::string_view text = "123456789";
    EXPECT_EQ(AudioModemCrc::crc16({reinterpret_cast<const uint8_t*>(text.data()), text.size()}), 0x31C3);
    EXPECT_EQ(AudioModemCrc::crc16({}), 0x0000);
}

TEST(AudioSignalCrossings, InterpolatedZeroAndEndCases)
{
    // Times are fractions of a sample scaled by kTimeUnit and cut to an integer. From 300 to -100
    // the line meets zero at 300 / (300 + 100) = 0.75 sample, hence 170.
    struct Row {
        Samples s;
        size_t from;
        int64_t time;
        size_t posAfter;
    };
    const std::vector<Row> rows{
        {{100, -100, 0}, 0, 113, 1},              // 0.5 sample
        {{100, -100}, 0, -1, 2},                  // the last two are never paired
        {{0, 5, 5}, 0, 0, 1},                     // a zero sample is a crossing
        {{5, 5, 0, 5}, 0, 453, 3},                // at index 2
        {{300, -100, 7, 7}, 0, 170, 1},           // 0.75 sample
        {{-100, 300, 7, 7}, 0, 56, 1},            // 0.25 sample
        {{1, 2, 3}, 5, -1, 5},                    // position past the end
    };
    for (const Row& r : rows) {
        size_t pos = r.from;
        EXPECT_EQ(AudioSignal::GetNextIntersectionPoint(r.s, &pos), r.time);
        EXPECT_EQ(pos, r.posAfter);
    }
}

// One search looks at indices 0 to 18. Without a crossing it leaves the position at 19, while a
// zero at index 18 is still found.
TEST(AudioSignalCrossings, NineteenSamplesWithoutCrossingFail)
{
    Samples s(40, 1000);
    size_t pos = 0;
    EXPECT_EQ(AudioSignal::GetNextIntersectionPoint(s, &pos), AudioSignal::kNoCrossing);
    EXPECT_EQ(pos, 19u);
    s[18] = 0;
    pos = 0;
    EXPECT_EQ(AudioSignal::GetNextIntersectionPoint(s, &pos), int64_t(18 * AudioSignal::kTimeUnit));
}

TEST(AudioSignalCrossings, SecondCrossing)
{
    // The sign changes at 0.5 and at 2.5, so the second crossing is 2.5. From position 3 on the
    // signal stays positive and the answer is -1.
    const Samples s{100, -100, -100, 100, 100, 100};
    size_t pos = 0;
    EXPECT_EQ(AudioSignal::GetTheSecondIntersectionPoint(s, &pos), int64_t(2.5 * AudioSignal::kTimeUnit));
    EXPECT_EQ(pos, 3u);
    EXPECT_EQ(AudioSignal::GetTheSecondIntersectionPoint(s, &pos), -1);
}

TEST(AudioSignalLevels, BaselineAmplitudeAndAdjust)
{
    // The baseline is halfway between the window's extremes: (3000 + 1000) / 2 = 2000. Sample 0
    // still counts at index 16 and no longer at 17, so the window reaches 16 samples back.
    Samples s(40, 1000);
    s[0] = 3000;
    EXPECT_EQ(AudioSignal::GetBaseLine(s, 0), 2000);
    EXPECT_EQ(AudioSignal::GetBaseLine(s, 16), 2000);
    EXPECT_EQ(AudioSignal::GetBaseLine(s, 17), 1000);
    EXPECT_EQ(AudioSignal::GetBaseLine({}, 0), 0);

    const Samples wave{-400, 800, 800, -400, 800};
    EXPECT_EQ(AudioSignal::GetAmplitude(wave, 2), 1200);  // opposite signs: sum
    const Samples positive{100, 900, 500};
    EXPECT_EQ(AudioSignal::GetAmplitude(positive, 1), 900 - 100);
    // For samples that are all negative the expected amplitude is itself negative, -900, and the
    // -100 plays no part in it.
    const Samples negative{-100, -900};
    EXPECT_EQ(AudioSignal::GetAmplitude(negative, 0), 0 - 900);

    Samples shifted{32000, 32000, -32000, -32000};
    AudioSignal::AdjustWavData(shifted);
    EXPECT_EQ(shifted, (Samples{32000, 32000, -32000, -32000}));
    // All ten samples share the baseline (1500 + 500) / 2 = 1000, so 1500 becomes 500 and 500
    // becomes -500.
    Samples offset(10, 500);
    offset[3] = 1500;
    AudioSignal::AdjustWavData(offset);
    EXPECT_EQ(offset[3], 500);
    EXPECT_EQ(offset[0], -500);
}

// The adjustment removes, at every sample, the baseline of the unchanged
// samples around it: across windows cut by either end and a signal whose
// extremes enter and leave the window.
TEST(AudioSignalLevels, AdjustRemovesEachSamplesOwnBaseline)
{
    for (size_t length : {size_t(1), size_t(5), size_t(17), size_t(33), size_t(34), size_t(49), size_t(66),
                          size_t(67), size_t(200)}) {
        Samples s(length);
        // The pattern stays within -2000 to 2000, and every 37th sample is scaled by 16, to 32000
        // at most, which still fits int16_t.
        for (size_t i = 0; i < length; ++i)
            s[i] = int16_t((int(i * 7919 % 4001) - 2000) * (i % 37 == 0 ? 16 : 1));
        // The baselines must come from the unchanged samples, so s is kept and only the copy is
        // adjusted.
        Samples adjusted = s;
        AudioSignal::AdjustWavData(adjusted);
        for (size_t i = 0; i < length; ++i)
            EXPECT_EQ(adjusted[i], int16_t(uint16_t(int(s[i]) - AudioSignal::GetBaseLine(s, i))))
                << "length " << length << ", sample " << i;
    }
}

TEST(AudioSignalLevels, AdjustAtTheExtremes)
{
    // The extremes add up to -1, and integer division cuts the half toward zero.
    Samples s{-32768, 32767};
    // Baseline (32767 - 32768) / 2 = 0: unchanged.
    AudioSignal::AdjustWavData(s);
    EXPECT_EQ(s, (Samples{-32768, 32767}));
    Samples low{-32768, -32768, -20000};
    // Baseline (-20000 - 32768) / 2 = -26384; -20000 + 26384 = 6384.
    AudioSignal::AdjustWavData(low);
    EXPECT_EQ(low[2], 6384);
}

}  // namespace
