#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemCode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Values of a modem frame's optional trailer; always 0 in this system.
struct AudioFrameTrailer {
    uint64_t t0 = 0;
    uint16_t t1 = 0;
    uint16_t t2 = 0;
    uint16_t t3 = 0;
    uint8_t t4 = 0;
    uint16_t t5 = 0;
};

// The command direction of the audio modem:
//
//   command -> private-protocol packet -> modem frame -> square-wave samples
//
// Each step is a plain function without state. The samples are 16-bit mono
// PCM for the 44100 Hz output; bit 0 is one cycle of 3 + 3 samples, bit 1 one
// cycle of 6 + 6, every frame byte least significant bit first followed by
// four 0 bits and one 1 bit.
class AudioModemEncoder {
public:
    using Trailer = AudioFrameTrailer;

    static constexpr size_t kMaxFrameBytes = 1100;
    static constexpr uint16_t kDefaultLeadBits = 160;
    static constexpr uint16_t kDefaultTailBits = 20;
    static constexpr size_t kLeadInSamples = 20;
    static constexpr int16_t kLeadInLevel = 31354;  // bytes 7A 7A
    static constexpr int16_t kHigh = 5355;          // bytes EB 14
    static constexpr int16_t kLow = -5356;          // bytes 14 EB
    static constexpr size_t kZeroBitSamples = 6;
    static constexpr size_t kOneBitSamples = 12;

    // F5 54+(L>>8) L&FF type 00 <apdu> xor, L = apdu + 3; type 0x14 for a
    // batch of APDUs, else 0x13. Empty when the APDU is empty or the packet
    // would not fit into a frame.
    static std::optional<std::vector<uint8_t>> apduPacket(std::span<const uint8_t> apdu, bool isMulAPDU);
    // F5 54 05 12 00 c 01 xor; empty unless c is 1, 2 or 3.
    static std::optional<std::array<uint8_t, 8>> handshakePacket(uint8_t commandByte);
    // 0F F0 55 AA, id (0 sent as 118), version, n, packet, xor, [trailer, xor], 00.
    // Empty when the frame would be longer than kMaxFrameBytes.
    static std::optional<std::vector<uint8_t>> frame(std::span<const uint8_t> packet, uint16_t frameId,
                                                     bool withTrailer, const Trailer& trailer = {});
    // Lead and tail counts of 0 mean the defaults.
    static size_t sampleCount(std::span<const uint8_t> frame, uint16_t leadBits, uint16_t tailBits);
    static std::vector<int16_t> samples(std::span<const uint8_t> frame, uint16_t leadBits, uint16_t tailBits);

    // The byte-level entries the private protocol calls. Output convention:
    // a null `out` stores only the sample byte count into *outLen (a size
    // query); otherwise *outLen is the capacity, too small a capacity gives
    // OutputTooSmall, and on success the samples (little-endian) are written
    // and *outLen becomes their byte count.
    static AudioModemCode EncodeApduPacket(const uint8_t* apdu, uint32_t apduLen, uint8_t* out, uint32_t* outLen,
                                           uint16_t frameId, bool isMulAPDU, bool isGetSubframe, uint16_t leadBits,
                                           uint16_t tailBits, const Trailer& trailer = {});
    static AudioModemCode EncodeHandshakePacket(uint16_t frameId, uint8_t commandByte, uint8_t* out,
                                                uint32_t* outLen, uint16_t leadBits, uint16_t tailBits,
                                                const Trailer& trailer = {});
    static AudioModemCode EncodeAudioData(const uint8_t* packet, uint32_t packetLen, uint8_t* out, uint32_t* outLen,
                                          uint16_t frameId, uint16_t leadBits, uint16_t tailBits,
                                          const Trailer& trailer, bool withTrailer);
    // Appends one bit's cycle at *pos. Selector A gives each sample's low
    // byte, selector B its high byte; a selector of 1 gives 0x14 in the first
    // half of the cycle and 0xEB in the second, any other value the reverse.
    // Returns false (nothing written) when the bytes do not fit.
    static bool EncodeOneBit(std::span<uint8_t> samples, size_t* pos, uint8_t selectorA, uint8_t selectorB,
                             bool bit);
};
