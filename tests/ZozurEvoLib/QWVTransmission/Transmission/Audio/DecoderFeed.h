#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemDecoder.h"

#include <algorithm>
#include <ostream>
#include <vector>

// Failure messages name the codes.
inline void PrintTo(AudioModemCode code, std::ostream* os)
{
    *os << audioModemCodeText(code) << " (0x" << std::hex << uint32_t(code) << std::dec << ")";
}

namespace test_signals {

struct Fed {
    std::vector<AudioModemCode> codes;  // one per buffer, up to the answer
    std::vector<uint8_t> packet;
    bool decoded = false;
};

// Feeds `offset` samples of silence and then `signal` in buffers of
// `buffer` samples, as the input queue would, until an answer comes.
inline Fed feed(AudioModemDecoder& decoder, const std::vector<int16_t>& signal, size_t offset = 0,
                size_t buffer = 2048)
{
    std::vector<int16_t> all(offset, 0);
    all.insert(all.end(), signal.begin(), signal.end());
    Fed fed;
    for (size_t at = 0; at < all.size(); at += buffer) {
        const size_t n = std::min(buffer, all.size() - at);
        std::vector<uint8_t> packet;
        const AudioModemCode code =
            decoder.decode(std::span<const int16_t>(all.data() + at, n), packet, AudioModemDecoder::kAnswerCapacity);
        fed.codes.push_back(code);
        if (code == AudioModemCode::Ok) {
            fed.packet = packet;
            fed.decoded = true;
            break;
        }
    }
    return fed;
}

}  // namespace test_signals
