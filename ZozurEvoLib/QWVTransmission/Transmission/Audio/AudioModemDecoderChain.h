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

    // DecodeAudioData_NewNew, DecodeAudioData_New, DecodeAudioData.
    AudioCrossingDecoder& third() { return third_; }
    AudioRunLengthDecoder& second() { return second_; }
    AudioRunLengthDecoder& first() { return first_; }
    void reset();

private:
    AudioCrossingDecoder third_;
    AudioRunLengthDecoder second_;
    AudioRunLengthDecoder first_;
};
