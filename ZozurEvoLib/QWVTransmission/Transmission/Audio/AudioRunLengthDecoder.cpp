/*
 * Decodes an answer in one pass over the samples: find a steady lead-in by the lengths of its sign
 * runs, take the first clearly shorter run as the start, measure sixteen known cycles, then read
 * one bit per cycle by its length. The bits are packed into bytes, judged by acceptFrame and
 * checked with an xor. The two generations share this path and differ in limits, in crossings per
 * cycle and in the codes for finding nothing. The answer's samples are saved before calibration,
 * so a later Incomplete can be taken up with the next buffer.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioRunLengthDecoder.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioSignal.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr size_t kHistory = 80;
constexpr size_t kHistoryKept = 40;
constexpr size_t kLockRuns = 15;
constexpr size_t kUnlockedStartRun = 4;
constexpr double kEndRatio = 1.6;
constexpr int kCalibrationCycles = 16;

// Cycles 4 to 11 are the eight long ones; 0 to 3 and 12 to 15 are the eight short ones.
bool isLongCalibrationCycle(int j) { return j >= 4 && j <= 11; }

}  // namespace

AudioRunLengthDecoder::AudioRunLengthDecoder(Generation generation)
    : AudioModemDecoder(Config{kCapacity, kMaxInputBytes, generation == Generation::First
                                                              ? AudioModemCode::NoLeadIn
                                                              : AudioModemCode::Incomplete,
                               generation == Generation::First ? AudioModemCode::NoLeadIn
                                                               : AudioModemCode::Incomplete,
                               generation == Generation::First}),
      generation_(generation),
      longestRun_(generation == Generation::First ? 23 : 32),
      runTolerance_(generation == Generation::First ? 4 : 6),
      glitchLimit_(generation == Generation::First ? 226 : 453),
      crossingsPerCycle_(generation == Generation::First ? 1 : 2)
{
}

AudioModemDecoder::Part AudioRunLengthDecoder::decodePart(std::span<int16_t> work, uint8_t* out, uint32_t* outLen)
{
    // A read-only view of the same memory, so signs flipped through work are seen by the crossing
    // search.
    const std::span<const int16_t> s = work;
    const size_t n = s.size();

    // Lead-in and start, by sign-run lengths.
    std::array<size_t, kHistory> history{};
    size_t historyLen = 0;
    bool locked = false;
    size_t positiveRun = 0;
    size_t negativeRun = 0;
    bool found = false;
    size_t start = 0;
    // The longest run that still counts as a start. Locked implies at least 15 entries in history,
    // so the sum reads filled ones. With 15 runs of 12 samples the second generation gives 12 /
    // 1.6 = 7.5 and the first 180 / 30 = 6.
    auto startRunLimit = [&]() -> double {
        if (!locked)
            return double(kUnlockedStartRun);
        size_t sum = 0;
        for (size_t i = 0; i < kLockRuns; ++i)
            sum += history[i];
        return generation_ == Generation::Second ? double(sum / kLockRuns) / 1.6 : double(sum / 30);
    };
    // A run of `run` samples ended just before sample i.
    auto runEnded = [&](size_t run, size_t i) {
        if (double(run) <= startRunLimit()) {
            if (locked) {
                found = true;
                // The sample just before the short run, if no quiet samples lie in between: a run
                // of 6 that ended before sample 100 covers 94 to 99 and gives 93. Near the
                // beginning it is held at 0.
                start = i >= run + 1 ? i - run - 1 : 0;
            } else {
                historyLen = 0;
            }
        } else if (run > longestRun_) {
            historyLen = 0;
            locked = false;
            positiveRun = 0;
            negativeRun = 0;
        } else {
            // Compared with the previous run alone, so a slow drift is tolerated. With a tolerance
            // of 6, a run of 20 after one of 15 is taken, but 21 starts a new history. The larger
            // is reduced by the smaller because the lengths are unsigned.
            const bool differs = historyLen > 0 && (run > history[historyLen - 1]
                                                        ? run - history[historyLen - 1]
                                                        : history[historyLen - 1] - run) >= runTolerance_;
            if (differs) {
                history[0] = run;
                historyLen = 1;
                locked = false;
            } else {
                history[historyLen++] = run;
                // Moving the newest 40 to the front keeps the next write inside the array and
                // leaves enough entries for the lock.
                if (historyLen == kHistory) {
                    std::copy(history.begin() + (kHistory - kHistoryKept), history.end(), history.begin());
                    historyLen = kHistoryKept;
                }
                if (historyLen >= kLockRuns)
                    locked = true;
            }
        }
    };
    // Sample i changes sign: the run of the other sign ends, this one grows.
    auto signChanged = [&](size_t& ended, size_t& growing, size_t i) {
        // Also entered while the sign stays the same: ended is then 0 and the current run just
        // grows.
        if (ended > 0) {
            const size_t run = ended;
            ended = 0;
            runEnded(run, i);
            if (found)
                return;
        }
        ++growing;
    };
    for (size_t i = 0; i < n && !found; ++i) {
        // A quiet sample neither ends nor lengthens a run.
        if (AudioSignal::isQuiet(s, i))
            continue;
        const int16_t v = s[i];
        if (v > 0) {
            signChanged(negativeRun, positiveRun, i);
        } else if (v < 0) {
            signChanged(positiveRun, negativeRun, i);
        } else if (positiveRun > 0) {
            ++positiveRun;
        } else {
            ++negativeRun;
        }
    }
    if (!found)
        return noStart(s, locked);
    // Must come before the first crossing search, as the Incomplete returns below rely on the
    // carry being filled. It copies the samples before any repair, so the next call sees them as
    // they were received.
    keepAnswer(s, start);

    // One measured cycle: two crossings (second) or one (first). As in the
    // newest generation, samples ending inside the calibration are incomplete.
    size_t pos = start;
    size_t closingAt = 0;
    auto nextCycleEnd = [&]() -> int64_t {
        int64_t t = 0;
        for (int c = 0; c < crossingsPerCycle_ && t >= 0; ++c)
            t = AudioSignal::GetNextIntersectionPoint(s, &pos, &closingAt);
        return t;
    };

    // This first crossing opens calibration cycle 0. From here on end is the time at which the
    // cycle to be measured begins.
    int64_t end = AudioSignal::GetNextIntersectionPoint(s, &pos);
    if (end < 0)
        return cutShort(end, start);
    std::array<int64_t, kCalibrationCycles> period{};
    for (int j = 0; j < kCalibrationCycles; ++j) {
        const int64_t next = nextCycleEnd();
        if (next < 0)
            return cutShort(next, start);
        period[size_t(j)] = next - end;
        end = next;
    }
    int64_t shortestLong = INT64_MAX, longestShort = INT64_MIN, sumLong = 0, sumShort = 0;
    for (int j = 0; j < kCalibrationCycles; ++j) {
        const int64_t p = period[size_t(j)];
        if (isLongCalibrationCycle(j)) {
            shortestLong = std::min(shortestLong, p);
            sumLong += p;
        } else {
            longestShort = std::max(longestShort, p);
            sumShort += p;
        }
    }
    // The slowest short cycle must still be faster than the quickest long one; if they overlap, no
    // threshold could separate the bits.
    if (!(longestShort < shortestLong))
        return rejectStart(start);
    const int64_t meanLong = sumLong / 8;
    const int64_t meanShort = sumShort / 8;
    // Means of 2000 and 1000 give a bit threshold of 1500 and an end threshold of 3200. A cycle of
    // exactly 1500 is a 0, and one of 3200 already ends the data.
    const double bitThreshold = double(meanLong + meanShort) / 2;
    const double endThreshold = double(meanLong) * kEndRatio;

    // Data, one bit per cycle. A glitch (a cycle far too short) whose closing
    // sample is small against the signal around it is taken for noise: the
    // sample's sign is flipped and the previous cycle measured again. Every
    // repair changes a sample, and there are at most as many as samples.
    size_t bits = 0;
    size_t repairs = 0;
    bool endReached = false;
    for (;;) {
        // Taken before nextCycleEnd moves pos, so that a repair can return to this point.
        const CycleStart begin{pos, end};
        const int64_t next = nextCycleEnd();
        if (next < 0) {
            // Tells acceptFrame whether a short frame may still grow with the next buffer or was
            // ended by the signal itself.
            endReached = next == AudioSignal::kEndOfSamples;
            break;
        }
        const int64_t p = next - end;
        if (double(p) >= endThreshold)
            break;
        bool bit = double(p) > bitThreshold;
        if (!bit && p <= glitchLimit_) {
            const int16_t v = work[closingAt];
            const int amplitude = AudioSignal::GetAmplitude(s, closingAt);
            // Zero has no sign to flip, and INT16_MIN has no positive counterpart in 16 bits. At
            // an amplitude of 1200 the sample must be below 100 in size. The cap on repairs ends
            // the loop even if flips keep producing new glitches.
            if (v != 0 && v != INT16_MIN && std::abs(int(v)) < amplitude / 12 && repairs < n) {
                work[closingAt] = int16_t(-v);
                ++repairs;
                // The last bit is withdrawn because its cycle ended where the glitch began and may
                // come out longer now. Without an earlier bit, the current cycle is measured
                // again.
                const CycleStart resume = bits > 0 ? cycleStarts_[--bits] : begin;
                pos = resume.pos;
                end = resume.time;
                continue;
            }
        }
        if (bits >= kMaxBits) {  // a 1201st byte
            clearCarry();
            return {AudioModemCode::Overflow, 0};
        }
        // Both arrays share the index, so dropping a bit also gives the place to resume from.
        cycleStarts_[bits] = begin;
        bits_[bits++] = bit ? 1 : 0;
        end = next;
    }

    // Bits beyond the last full byte are left out: 13 bits give one byte.
    const size_t whole = std::min(bits / 8, kMaxDecodedBytes);
    for (size_t i = 0; i < whole; ++i) {
        uint8_t b = 0;
        // The first bit received is the lowest: 1, 0, 1 and five zeros give 0x05.
        for (size_t k = 0; k < 8; ++k)
            b |= uint8_t(bits_[i * 8 + k] << k);
        bytes_[i] = b;
    }
    const std::span<const uint8_t> bytes(bytes_.data(), whole);
    uint32_t length = 0;
    const Part accepted = acceptFrame(bytes, bits, kMinFrameBits, endReached, start, &length);
    if (accepted.code != AudioModemCode::Ok)
        return accepted;
    // The xor covers the answer without its two length bytes. acceptFrame has made sure of length
    // + 4 bytes, so reading bytes[length + 2] stays in range.
    uint8_t x = 0;
    for (uint8_t b : bytes.subspan(2, length))
        x ^= b;
    // The carry is already clear here, and decode passes this code on without searching for
    // another start.
    if (x != bytes[length + 2])
        return {AudioModemCode::CheckFailed, 0};
    return {deliver(bytes, length, out, outLen), 0};
}
