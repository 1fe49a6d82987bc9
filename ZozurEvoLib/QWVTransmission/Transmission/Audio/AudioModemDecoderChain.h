#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioCrossingDecoder.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioRunLengthDecoder.h"

// The three generations in the order the input callback tries them on each
// recorded buffer: newest first, until one delivers an answer. Each keeps
// its own carry-over.
class AudioModemDecoderChain {
public:
    AudioModemDecoderChain();

    // The code of the last decoder run (Ok when one delivered the answer).
    AudioModemCode decode(std::span<const int16_t> samples, uint8_t* out, uint32_t* outLen);

    // Each generation alone on little-endian PCM bytes, as the input queue
    // delivers them.
    AudioModemCode DecodeAudioData_NewNew(const uint8_t* pcm, size_t length, uint8_t* out, uint32_t* outLen)
    {
        return third_.decodeBytes(pcm, length, out, outLen);
    }
    AudioModemCode DecodeAudioData_New(const uint8_t* pcm, size_t length, uint8_t* out, uint32_t* outLen)
    {
        return second_.decodeBytes(pcm, length, out, outLen);
    }
    AudioModemCode DecodeAudioData(const uint8_t* pcm, size_t length, uint8_t* out, uint32_t* outLen)
    {
        return first_.decodeBytes(pcm, length, out, outLen);
    }

    AudioCrossingDecoder& third() { return third_; }
    AudioRunLengthDecoder& second() { return second_; }
    AudioRunLengthDecoder& first() { return first_; }
    void reset();

private:
    AudioCrossingDecoder third_;
    AudioRunLengthDecoder second_;
    AudioRunLengthDecoder first_;
};
