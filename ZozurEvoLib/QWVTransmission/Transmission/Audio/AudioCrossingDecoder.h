#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemDecoder.h"

// The newest decoder generation (DecodeAudioData_NewNew).
//
//   lead-in: steady crossing intervals (15 lock)  ->  start: an interval
//   >= 1.4 x their mean  ->  calibration: 8 long then 8 short cycles  ->
//   data: per cycle bit A = period above the mean of long and short,
//   bit B = second half above the mean of the halves  ->  frame:
//   length (2, big-endian) 5F ... CRC-16 (2, big-endian), from stream A or B.
class AudioCrossingDecoder : public AudioModemDecoder {
public:
    static constexpr size_t kCapacity = 0x80001;          // samples
    static constexpr size_t kMaxInputBytes = 0x100003;
    static constexpr size_t kMinFrameBits = 80;

    AudioCrossingDecoder();

protected:
    Part decodePart(std::span<int16_t> work, uint8_t* out, uint32_t* outLen) override;

private:
    std::array<uint8_t, kMaxDecodedBytes> streamA_{};
    std::array<uint8_t, kMaxDecodedBytes> streamB_{};
};
