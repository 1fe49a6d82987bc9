#pragma once

#include <cstdint>

// ISO 7816 status words the library names; the key may answer any other,
// which is then a refusal (QWVStatusTable reads them all).
enum class QWVStatusWord : std::uint16_t {
    Ok = 0x9000,
    OkAwaitingPress = 0x9001,  // success, the key waits for its button
    PressNotDecided = 0x6985,
    PinBlocked = 0x6983,
    NoTriesLeft = 0x63C0,  // 63 Cx with x = 0
    WrongData = 0x6A80,
    ChangeRefused = 0x6F87,
};

constexpr std::uint32_t QWVValue(QWVStatusWord w)
{
    return static_cast<std::uint32_t>(w);
}

// SW1 is 61..6F or 90..9F.
constexpr bool QWVIsStatusWord(std::uint32_t v)
{
    const std::uint32_t sw1 = v >> 8;
    return v <= 0xFFFF && ((sw1 >= 0x61 && sw1 <= 0x6F) || (sw1 >= 0x90 && sw1 <= 0x9F));
}
