#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Signal measurements shared by the decoder generations. Crossing times are
// sample indices in tenths of a microsecond of the 44100 Hz clock, whatever
// the recording rate; every decoder threshold is in that unit.
class AudioSignal {
public:
    static constexpr double kTimeUnit = 226.75737746041494;
    static constexpr int64_t kEndOfSamples = -1;
    static constexpr int64_t kNoCrossing = -2;  // 19 samples without a crossing
    static constexpr int kQuietLevel = 199;

    // Time of the next zero crossing at or after *pos (a zero sample, or an
    // interpolated sign change between two samples of which the second is not
    // the last). *pos is left one past the last sample examined; *at, when
    // given, receives the index where the crossing was found.
    static int64_t GetNextIntersectionPoint(std::span<const int16_t> samples, size_t* pos, size_t* at = nullptr);
    // The second crossing from *pos; a failure of the first is returned.
    static int64_t GetTheSecondIntersectionPoint(std::span<const int16_t> samples, size_t* pos);

    // True when samples[i] and its two successors are all within the quiet
    // level (only while two samples follow). Asked of every sample the lead-in
    // scans pass over: defined here, so that it is inlined there.
    static bool isQuiet(std::span<const int16_t> samples, size_t i)
    {
        if (i + 2 >= samples.size())
            return false;
        for (size_t k = i; k < i + 3; ++k)
            if (samples[k] > kQuietLevel || samples[k] < -kQuietLevel)
                return false;
        return true;
    }

    // Mean of the largest and smallest sample within 16 of index i; 0 for no samples.
    static int GetBaseLine(std::span<const int16_t> samples, size_t i);
    // Peak-to-peak size within 5 of index i (largest from 0 up, smallest from 32767 down).
    static int GetAmplitude(std::span<const int16_t> samples, size_t i);
    // Removes the baseline from every sample (16-bit wrap-around), computed
    // from the unchanged samples.
    static void AdjustWavData(std::span<int16_t> samples);
};
