/*
 * Finds zero crossings in 16-bit samples, measures the baseline and peak-to-peak size around an
 * index, and takes the baseline out of a whole buffer. The crossing searches move the caller's
 * position forward, so repeated calls walk along the signal; a time is 0 or more and a failure is
 * a negative constant. No state is kept between calls, and AdjustWavData alone changes the
 * samples.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioSignal.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

int64_t AudioSignal::GetNextIntersectionPoint(std::span<const int16_t> s, size_t* pos, size_t* at)
{
    const size_t count = s.size();
    const size_t p = *pos;
    for (size_t k = 0;; ++k) {
        const size_t i = p + k;
        if (i >= count) {
            *pos = count > p ? count : p;
            return kEndOfSamples;
        }
        // Indices p to p + 18 are examined; the one after them is left for the next call to begin
        // with.
        if (k > 18) {
            *pos = i;
            return kNoCrossing;
        }
        double crossing;
        if (s[i] == 0) {
            crossing = double(i);
        } else if (i + 2 < count && ((s[i] > 0 && s[i + 1] < 0) || (s[i] < 0 && s[i + 1] > 0))) {
            // The gap is split in proportion to the two sizes: 100 at index 10 and -300 at 11
            // cross at 10 + 100 / 400 = 10.25, returned as 2324.
            const double a = std::abs(int(s[i]));
            const double b = std::abs(int(s[i + 1]));
            crossing = double(i) + a / (a + b);
        } else {
            continue;
        }
        *pos = i + 1;
        if (at)
            *at = i;
        return int64_t(crossing * kTimeUnit);
    }
}

int64_t AudioSignal::GetTheSecondIntersectionPoint(std::span<const int16_t> samples, size_t* pos)
{
    const int64_t first = GetNextIntersectionPoint(samples, pos);
    if (first < 0)
        return first;
    return GetNextIntersectionPoint(samples, pos);
}

int AudioSignal::GetBaseLine(std::span<const int16_t> s, size_t i)
{
    if (s.empty())
        return 0;
    const size_t lo = i > 16 ? i - 16 : 0;
    const size_t hi = std::min(i + 16, s.size() - 1);
    if (lo > hi)
        return 0;
    int largest = s[lo];
    int smallest = s[lo];
    for (size_t k = lo; k <= hi; ++k) {
        largest = std::max(largest, int(s[k]));
        smallest = std::min(smallest, int(s[k]));
    }
    return (largest + smallest) / 2;
}

int AudioSignal::GetAmplitude(std::span<const int16_t> s, size_t i)
{
    int largest = 0;
    int smallest = 32767;
    if (!s.empty()) {
        const size_t lo = i > 5 ? i - 5 : 0;
        const size_t hi = std::min(i + 5, s.size() - 1);
        for (size_t k = lo; k <= hi; ++k) {
            largest = std::max(largest, int(s[k]));
            smallest = std::min(smallest, int(s[k]));
        }
    }
    // Sizes on both sides of zero add up, so 300 and -200 give 500; a window from 100 to 300
    // subtracts and gives 200.
    const bool opposite = (largest > 0 && smallest < 0) || (largest < 0 && smallest > 0);
    return opposite ? std::abs(largest) + std::abs(smallest) : std::abs(largest) - std::abs(smallest);
}

void AudioSignal::AdjustWavData(std::span<int16_t> samples)
{
    // GetBaseLine over the unchanged samples, for every index at once. Every
    // window [i - 16, i + 16] (cut at both ends) spans at most two blocks of
    // 33 samples, so its largest and smallest are those of a suffix of one
    // block and a prefix of the next (van Herk / Gil-Werman): three passes of
    // plain loops instead of 33 reads a sample.
    constexpr size_t kWidth = 33;
    const size_t n = samples.size();
    if (n == 0)
        return;
    // Windows reach 16 samples back, so without this copy they would measure neighbours that are
    // already adjusted.
    const std::vector<int16_t> original(samples.begin(), samples.end());
    std::vector<int16_t> prefixMax(n), prefixMin(n), suffixMax(n), suffixMin(n);
    for (size_t begin = 0; begin < n; begin += kWidth) {
        const size_t end = std::min(begin + kWidth, n);
        prefixMax[begin] = prefixMin[begin] = original[begin];
        for (size_t k = begin + 1; k < end; ++k) {
            prefixMax[k] = std::max(prefixMax[k - 1], original[k]);
            prefixMin[k] = std::min(prefixMin[k - 1], original[k]);
        }
        suffixMax[end - 1] = suffixMin[end - 1] = original[end - 1];
        for (size_t k = end - 1; k-- > begin;) {
            suffixMax[k] = std::max(suffixMax[k + 1], original[k]);
            suffixMin[k] = std::min(suffixMin[k + 1], original[k]);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t lo = i > 16 ? i - 16 : 0;
        const size_t hi = std::min(i + 16, n - 1);
        int largest, smallest;
        if (lo / kWidth != hi / kWidth) {
            // For i = 40 the window is 24 to 56: suffixMax[24] covers 24 to 32 and prefixMax[56]
            // covers 33 to 56.
            largest = std::max(suffixMax[lo], prefixMax[hi]);
            smallest = std::min(suffixMin[lo], prefixMin[hi]);
        } else if (lo % kWidth == 0) {
            // The window starts its block (the first one, or a whole block).
            largest = prefixMax[hi];
            smallest = prefixMin[hi];
        } else {
            // It ends the last, shorter block.
            largest = suffixMax[lo];
            smallest = suffixMin[lo];
        }
        // A sample of 300 in a window from 100 to 300 has the baseline 200 and becomes 100.
        samples[i] = int16_t(uint16_t(int(original[i]) - (largest + smallest) / 2));
    }
}
