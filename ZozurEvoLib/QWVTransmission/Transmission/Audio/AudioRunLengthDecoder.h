#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemDecoder.h"

// The two older decoder generations: DecodeAudioData_New (second) and
// DecodeAudioData (first, which removes the baseline of each input first).
//
//   lead-in: steady sign runs (15 lock)  ->  start: a short run  ->
//   calibration: 4 short, 8 long, 4 short cycles (second: full periods,
//   first: half periods)  ->  data: one bit per cycle, a too-short glitch
//   cycle repaired by flipping its small sample  ->  frame:
//   length (2, big-endian) 5F ... XOR (1).
class AudioRunLengthDecoder : public AudioModemDecoder {
public:
    enum class Generation { First, Second };

    static constexpr size_t kCapacity = 0x40001;          // samples
    static constexpr size_t kMaxInputBytes = 0x80003;
    static constexpr size_t kMinFrameBits = 72;

    explicit AudioRunLengthDecoder(Generation generation);

    Generation generation() const { return generation_; }

protected:
    Part decodePart(std::span<int16_t> work, uint8_t* out, uint32_t* outLen) override;

private:
    struct CycleStart {
        size_t pos;
        int64_t time;
    };
    static constexpr size_t kMaxBits = kMaxDecodedBytes * 8;

    Generation generation_;
    size_t longestRun_;
    size_t runTolerance_;
    int64_t glitchLimit_;
    int crossingsPerCycle_;
    std::array<uint8_t, kMaxBits> bits_{};
    std::array<CycleStart, kMaxBits> cycleStarts_{};
    std::array<uint8_t, kMaxDecodedBytes> bytes_{};
};
