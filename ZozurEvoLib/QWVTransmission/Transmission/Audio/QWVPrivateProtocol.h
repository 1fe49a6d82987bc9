#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A command into the samples to play: packet (APDU, handshake or a ready
// sub-frame request) -> modem frame (id 200) -> 300 lead bits, the frame,
// 20 tail bits. Little-endian 16-bit sample bytes.
class QWVPrivateProtocol {
public:
    static constexpr std::uint16_t kFrameId = 200;
    static constexpr std::uint16_t kLeadBits = 300;
    static constexpr std::uint16_t kTailBits = 20;

    static std::optional<std::vector<std::uint8_t>> EncodeCmd(std::span<const std::uint8_t> command, bool isHandshake,
                                                              bool isMulAPDU, bool isGetSubframe,
                                                              bool isAppendProtocolHeader);
};
