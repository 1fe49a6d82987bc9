#pragma once

#include <cstdint>

// DER tag-and-length headers in the three forms the encoder writes: short,
// 81 L and 82 HH LL. Longer contents are refused.
class QWVDerLength {
public:
    // The whole TLV for a content of contentLen bytes, or NoRoom when it
    // needs more than two length bytes or more than room.
    static std::int32_t adjustLen(std::uint32_t contentLen, std::uint32_t room);
    // Writes tag and length (the caller checked the room with adjustLen);
    // answers the header's size.
    static std::uint32_t writeHeader(std::uint8_t* out, std::uint8_t tag, std::uint32_t contentLen);
};
