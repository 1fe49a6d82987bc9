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
        if (k > 18) {
            *pos = i;
            return kNoCrossing;
        }
        double crossing;
        if (s[i] == 0) {
            crossing = double(i);
        } else if (i + 2 < count && ((s[i] > 0 && s[i + 1] < 0) || (s[i] < 0 && s[i + 1] > 0))) {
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

bool AudioSignal::isQuiet(std::span<const int16_t> s, size_t i)
{
    if (i + 2 >= s.size())
        return false;
    for (size_t k = i; k < i + 3; ++k)
        if (std::abs(int(s[k])) > kQuietLevel)
            return false;
    return true;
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
    const bool opposite = (largest > 0 && smallest < 0) || (largest < 0 && smallest > 0);
    return opposite ? std::abs(largest) + std::abs(smallest) : std::abs(largest) - std::abs(smallest);
}

void AudioSignal::AdjustWavData(std::span<int16_t> samples)
{
    const std::vector<int16_t> original(samples.begin(), samples.end());
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint16_t(int(original[i]) - GetBaseLine(original, i)));
}
