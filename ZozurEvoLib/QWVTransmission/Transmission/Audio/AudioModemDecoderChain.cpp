/*
 * Offers one recorded buffer to three independent decoders in turn and stops at the first answer.
 * A decoder behind the successful one does not get that buffer, so its carry stays as it was.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemDecoderChain.h"

AudioModemDecoderChain::AudioModemDecoderChain()
    : second_(AudioRunLengthDecoder::Generation::Second), first_(AudioRunLengthDecoder::Generation::First)
{
}

AudioModemCode AudioModemDecoderChain::decode(std::span<const int16_t> samples, uint8_t* out, uint32_t* outLen)
{
    if (!outLen)
        return AudioModemCode::BadArgument;
    const uint32_t capacity = *outLen;
    AudioModemCode code = AudioModemCode::NoLeadIn;
    for (AudioModemDecoder* decoder : {static_cast<AudioModemDecoder*>(&third_),
                                       static_cast<AudioModemDecoder*>(&second_),
                                       static_cast<AudioModemDecoder*>(&first_)}) {
        *outLen = capacity;
        code = decoder->decode(samples, out, outLen);
        if (code == AudioModemCode::Ok)
            return code;
    }
    return code;
}

// The carries are separate, so one decoder's success leaves samples held by the others in place.
void AudioModemDecoderChain::reset()
{
    third_.reset();
    second_.reset();
    first_.reset();
}
