// Random and mutated PCM into the three decoders, split into buffers at
// sizes chosen by the input, with the carry-over kept across the buffers.
// First two bytes: buffer size and a flag for one decoder object per input
// or shared ones (state carried between inputs).

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemDecoderChain.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void run(AudioModemDecoder& decoder, const std::vector<int16_t>& s, size_t buffer)
{
    std::vector<uint8_t> out(AudioModemDecoder::kAnswerCapacity);
    for (size_t at = 0; at < s.size(); at += buffer) {
        uint32_t len = uint32_t(out.size());
        const auto code =
            decoder.decode(std::span<const int16_t>(s.data() + at, std::min(buffer, s.size() - at)), out.data(), &len);
        if (code == AudioModemCode::Ok) {
            check(len >= 1 && len <= AudioModemDecoder::kMaxAnswerLength);
            check(out[0] == 0x5F);
        }
        check(decoder.carriedSamples() <= decoder.carryCapacity());
    }
    uint32_t len = 0;
    decoder.decode(std::span<const int16_t>(s.data(), std::min<size_t>(s.size(), 64)), nullptr, &len);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static AudioModemDecoderChain shared;
    if (size < 2)
        return 0;
    const size_t buffer = 1 + size_t(data[0]) * 16;
    const bool fresh = data[1] & 1;
    const size_t count = (size - 2) / 2;
    std::vector<int16_t> s(count);
    for (size_t i = 0; i < count; ++i)
        s[i] = int16_t(uint16_t(data[2 + 2 * i] | data[3 + 2 * i] << 8));

    AudioModemDecoderChain local;
    AudioModemDecoderChain& chain = fresh ? local : shared;
    run(chain.third(), s, buffer);
    run(chain.second(), s, buffer);
    run(chain.first(), s, buffer);
    // The byte entry with an odd length.
    std::vector<uint8_t> out(16);
    uint32_t len = uint32_t(out.size());
    chain.third().decodeBytes(data + 1, size - 1, out.data(), &len);
    return 0;
}
