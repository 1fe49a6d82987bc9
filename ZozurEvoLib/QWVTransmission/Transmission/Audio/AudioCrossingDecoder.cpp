/*
 * Turns audio samples into two parallel bit streams by timing the intervals between signal
 * crossings. decodePart either starts over with settle, which finds the start and derives three
 * thresholds from the calibration cycles, or continues from the point an incomplete call saved;
 * readData then collects bits and checks the frame. The streams are members because a resumed call
 * goes on filling the bytes already in them.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioCrossingDecoder.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemCrc.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioSignal.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int64_t kShortestInterval = 227;
constexpr int64_t kLongestInterval = 4535;
// When the history reaches 80 intervals, the oldest 40 are dropped, so the mean follows slow
// changes in the lead-in instead of averaging all of it.
constexpr size_t kHistory = 80;
constexpr size_t kHistoryKept = 40;
constexpr size_t kLockIntervals = 15;
constexpr double kStartRatio = 1.4;
constexpr double kEndRatio = 1.6;
constexpr int kCalibrationCycles = 16;
// Farther than any crossing search looks ahead (19 samples and the one
// after, plus the two a sign change needs).
constexpr size_t kSettledMargin = 24;

}  // namespace

AudioCrossingDecoder::AudioCrossingDecoder()
    : AudioModemDecoder(Config{kCapacity, kMaxInputBytes, AudioModemCode::Incomplete, AudioModemCode::Incomplete,
                               false})
{
}

AudioModemDecoder::Part AudioCrossingDecoder::decodePart(std::span<int16_t> work, uint8_t* out, uint32_t* outLen)
{
    const std::span<const int16_t> s = work;
    const size_t n = s.size();
    // Taking the resume point also clears it, so it serves one call only; readData stores a new
    // one if the answer is again incomplete.
    const Resume resumed = std::exchange(resume_, Resume{});

    size_t pos = 0;
    size_t start = 0;
    int64_t end = 0;
    int64_t endThreshold = 0;
    int64_t bitThreshold = 0;
    int64_t halfThreshold = 0;
    size_t bits = 0;
    if (resumed.valid && continuesPreviousPart() && resumed.pos + kSettledMargin <= n) {
        // Same samples up to where the last call settled: the same start,
        // calibration and bits, so the data goes on from there.
        start = resumed.start;
        // settle normally makes this call, and it is skipped on this path.
        keepAnswer(s, start);
        endThreshold = resumed.endThreshold;
        bitThreshold = resumed.bitThreshold;
        halfThreshold = resumed.halfThreshold;
        pos = resumed.pos;
        end = resumed.end;
        bits = resumed.bits;
        // Bits past the resumed one, in its byte, came from cycles read again now.
        if (const size_t used = bits % 8) {
            // readData clears a byte only at its first bit and afterwards only sets bits, so stale
            // ones would survive. With 13 bits done, used is 5 and keep is 0x1F: bits 0 to 4 of
            // byte 1 stay, the rest are cleared.
            const uint8_t keep = uint8_t((1u << used) - 1);
            streamA_[bits / 8] &= keep;
            streamB_[bits / 8] &= keep;
        }
    } else {
        const Part settled = settle(s, &pos, &start, &end, &endThreshold, &bitThreshold, &halfThreshold);
        if (settled.code != AudioModemCode::Ok)
            return settled;
    }
    return readData(s, start, pos, end, bits, endThreshold, bitThreshold, halfThreshold, out, outLen);
}

AudioModemDecoder::Part AudioCrossingDecoder::settle(std::span<const int16_t> s, size_t* posOut, size_t* startOut,
                                                     int64_t* endOut, int64_t* endThresholdOut,
                                                     int64_t* bitThresholdOut, int64_t* halfThresholdOut)
{
    const size_t n = s.size();

    // Lead-in and start.
    std::array<int64_t, kHistory> history{};
    size_t historyLen = 0;
    int64_t historySum = 0;
    bool locked = false;
    bool havePrevious = false;
    int64_t previous = 0;
    size_t pos = 0;
    bool found = false;
    size_t start = 0;
    while (pos < n) {
        if (AudioSignal::isQuiet(s, pos)) {
            ++pos;
            continue;
        }
        // The search moves pos, so its starting point is saved for locating the start sample.
        const size_t searchBegin = pos;
        const int64_t t = AudioSignal::GetNextIntersectionPoint(s, &pos);
        if (t == AudioSignal::kEndOfSamples)
            break;
        if (t == AudioSignal::kNoCrossing)
            continue;
        // The first crossing has no predecessor; its interval of 0 is out of range, so it only
        // serves as the reference for the next one.
        const int64_t interval = havePrevious ? t - previous : 0;
        previous = t;
        havePrevious = true;
        const bool outOfRange = interval < kShortestInterval || interval > kLongestInterval;
        const int64_t last = historyLen ? history[historyLen - 1] : 0;
        // A sudden jump restarts the lead-in. After an interval of 1000, the next must lie between
        // 500 and 4000 to be kept.
        if (outOfRange || (historyLen && (interval > 4 * last || 2 * interval < last))) {
            historyLen = 0;
            historySum = 0;
            locked = false;
            continue;
        }
        history[historyLen++] = interval;
        historySum += interval;
        if (historyLen >= kLockIntervals)
            locked = true;
        if (historyLen == kHistory) {
            std::copy(history.begin() + (kHistory - kHistoryKept), history.end(), history.begin());
            historyLen = kHistoryKept;
            historySum = 0;
            for (size_t i = 0; i < historyLen; ++i)
                historySum += history[i];
        }
        // The mean already includes the interval under test. With fourteen intervals of 1000 and
        // then one of 1500, the mean is about 1033 and the limit about 1447, so 1500 marks the
        // start.
        if (locked && double(interval) >= kStartRatio * (double(historySum) / double(historyLen))) {
            found = true;
            start = searchBegin > 0 ? searchBegin - 1 : 0;
            break;
        }
    }
    if (!found)
        return noStart(s, locked);
    keepAnswer(s, start);

    // Calibration: 8 long then 8 short cycles, measured from the crossing
    // just after the start sample (the one that opened the long interval).
    // Samples that end inside the calibration leave the answer incomplete,
    // not false: the next buffer may hold the rest.
    pos = start;
    int64_t end = AudioSignal::GetNextIntersectionPoint(s, &pos);
    if (end < 0)
        return cutShort(end, start);
    std::array<int64_t, kCalibrationCycles> period{};
    std::array<int64_t, kCalibrationCycles> half{};
    for (int j = 0; j < kCalibrationCycles; ++j) {
        const int64_t middle = AudioSignal::GetNextIntersectionPoint(s, &pos);
        // Negative values are not times but the search's two failure answers; cutShort is told
        // which one occurred.
        if (middle < 0)
            return cutShort(middle, start);
        const int64_t next = AudioSignal::GetNextIntersectionPoint(s, &pos);
        if (next < 0)
            return cutShort(next, start);
        period[size_t(j)] = next - end;
        half[size_t(j)] = next - middle;
        end = next;
    }
    // Cycles 0 and 8, the first of each group, are left out here and in the averages below. Even
    // the shortest remaining long cycle must exceed the longest short one, or the start is
    // rejected.
    const int64_t shortestLong = *std::min_element(period.begin() + 1, period.begin() + 8);
    const int64_t longestShort = *std::max_element(period.begin() + 9, period.end());
    if (!(longestShort < shortestLong))
        return rejectStart(start);
    // Seven cycles of each kind are summed. With long periods of 2000 and short ones of 1000, the
    // end threshold is 2000 x 1.6 = 3200 and the bit threshold is 21000 x 0.5 / 7 = 1500.
    int64_t a = 0, b = 0, a2 = 0, b2 = 0;
    for (size_t j = 1; j <= 7; ++j) {
        a += period[j];
        b += period[j + 8];
        a2 += half[j];
        b2 += half[j + 8];
    }
    *endThresholdOut = int64_t(double(a / 7) * kEndRatio);
    *bitThresholdOut = int64_t(double(a + b) * 0.5 / 7);
    *halfThresholdOut = int64_t(double(a2 + b2) * 0.5 / 7);
    *posOut = pos;
    *startOut = start;
    *endOut = end;
    return {AudioModemCode::Ok, 0};
}

AudioModemDecoder::Part AudioCrossingDecoder::readData(std::span<const int16_t> s, size_t start, size_t pos,
                                                       int64_t end, size_t bits, int64_t endThreshold,
                                                       int64_t bitThreshold, int64_t halfThreshold, uint8_t* out,
                                                       uint32_t* outLen)
{
    const size_t n = s.size();
    // Data: two bits per cycle, one per stream.
    Resume settledAt;
    bool endReached = false;
    for (;;) {
        // Recorded before the cycle is read, so pos, end and bits belong together. Once fewer than
        // 24 samples remain, the last earlier point is kept and the cycles after it are read again
        // next time.
        if (pos + kSettledMargin <= n)
            settledAt = Resume{true, start, endThreshold, bitThreshold, halfThreshold, pos, end, bits};
        const int64_t middle = AudioSignal::GetNextIntersectionPoint(s, &pos);
        if (middle < 0) {
            // Only running out of samples counts as reaching the end; a missing crossing or an
            // overlong cycle stops the data with endReached false.
            endReached = middle == AudioSignal::kEndOfSamples;
            break;
        }
        const int64_t next = AudioSignal::GetNextIntersectionPoint(s, &pos);
        if (next < 0) {
            endReached = next == AudioSignal::kEndOfSamples;
            break;
        }
        if (next - end >= endThreshold)
            break;
        const size_t byte = bits / 8;
        // Checked before the write, since both streams are fixed arrays of this size.
        if (byte >= kMaxDecodedBytes) {
            clearCarry();
            return {AudioModemCode::Overflow, 0};
        }
        // Bits fill each byte from the lowest upwards: the first cycle goes to mask 0x01, the
        // eighth to 0x80.
        const uint8_t mask = uint8_t(1u << (bits % 8));
        if (mask == 1) {
            streamA_[byte] = 0;
            streamB_[byte] = 0;
        }
        if (next - end > bitThreshold)
            streamA_[byte] |= mask;
        if (next - middle > halfThreshold)
            streamB_[byte] |= mask;
        ++bits;
        end = next;
    }

    // Only complete bytes are visible to the frame check; up to seven trailing bits are left out.
    const std::span<const uint8_t> bytesA(streamA_.data(), bits / 8);
    const std::span<const uint8_t> bytesB(streamB_.data(), bits / 8);
    uint32_t length = 0;
    const Part accepted = acceptFrame(bytesA, bits, kMinFrameBits, endReached, start, &length);
    // If no cycle had enough samples after it, settledAt is still invalid and the next call starts
    // over with settle.
    if (accepted.code == AudioModemCode::Incomplete)
        resume_ = settledAt;
    if (accepted.code != AudioModemCode::Ok)
        return accepted;

    // Reads up to byte length + 3, so it may run only after the frame was accepted. For a length
    // of 10 the checksum covers bytes 2 to 11 and is compared with bytes 12 and 13.
    auto checked = [length](std::span<const uint8_t> bytes) {
        const uint16_t sent = uint16_t(bytes[length + 2] << 8 | bytes[length + 3]);
        return AudioModemCrc::crc16(bytes.subspan(2, length)) == sent;
    };
    if (checked(bytesA))
        return {deliver(bytesA, length, out, outLen), 0};
    // Stream B is tried only when A fails, and with the length obtained from stream A.
    if (checked(bytesB))
        return {deliver(bytesB, length, out, outLen), 0};
    return {AudioModemCode::CheckFailed, 0};
}
