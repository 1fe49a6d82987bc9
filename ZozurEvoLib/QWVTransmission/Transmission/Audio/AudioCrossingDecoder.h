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
    // Where the data of an incomplete answer stood, at a cycle far enough
    // from the end of the samples that nothing settled there depended on
    // where they ended: the next buffer goes on from it.
    struct Resume {
        bool valid = false;
        size_t start = 0;
        int64_t endThreshold = 0;
        int64_t bitThreshold = 0;
        int64_t halfThreshold = 0;
        size_t pos = 0;
        int64_t end = 0;
        size_t bits = 0;
    };

    // Lead-in, start and calibration from the beginning of the samples: Ok
    // with the data's first crossing, or the part's result.
    Part settle(std::span<const int16_t> s, size_t* pos, size_t* start, int64_t* end, int64_t* endThreshold,
                int64_t* bitThreshold, int64_t* halfThreshold);
    // The data cycles from `pos` on, then the frame.
    Part readData(std::span<const int16_t> s, size_t start, size_t pos, int64_t end, size_t bits,
                  int64_t endThreshold, int64_t bitThreshold, int64_t halfThreshold, uint8_t* out,
                  uint32_t* outLen);

    Resume resume_;
    std::array<uint8_t, kMaxDecodedBytes> streamA_{};
    std::array<uint8_t, kMaxDecodedBytes> streamB_{};
};
