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
    // GetBaseLine over the unchanged samples, for every index at once: the
    // window [i - 16, i + 16] slides by one, so its largest and smallest come
    // from two monotonic queues of indices instead of 33 reads a sample.
    const size_t n = samples.size();
    if (n == 0)
        return;
    const std::vector<int16_t> original(samples.begin(), samples.end());
    std::vector<size_t> maxQueue(n), minQueue(n);
    size_t maxHead = 0, maxTail = 0, minHead = 0, minTail = 0;
    size_t added = 0;  // indices [0, added) have entered the queues
    for (size_t i = 0; i < n; ++i) {
        const size_t hi = std::min(i + 16, n - 1);
        const size_t lo = i > 16 ? i - 16 : 0;
        for (; added <= hi; ++added) {
            const int16_t v = original[added];
            while (maxTail > maxHead && original[maxQueue[maxTail - 1]] <= v)
                --maxTail;
            maxQueue[maxTail++] = added;
            while (minTail > minHead && original[minQueue[minTail - 1]] >= v)
                --minTail;
            minQueue[minTail++] = added;
        }
        while (maxQueue[maxHead] < lo)
            ++maxHead;
        while (minQueue[minHead] < lo)
            ++minHead;
        const int baseLine = (int(original[maxQueue[maxHead]]) + int(original[minQueue[minHead]])) / 2;
        samples[i] = int16_t(uint16_t(int(original[i]) - baseLine));
    }
}
