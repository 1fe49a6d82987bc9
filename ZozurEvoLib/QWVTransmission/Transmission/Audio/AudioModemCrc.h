#pragma once

#include <cstdint>
#include <span>

// The check of the key's answer frames in the newest decoder: CRC-16 with
// polynomial 0x1021, initial value 0, no reflection, no final XOR
// (the XMODEM variant).
class AudioModemCrc {
public:
    static uint16_t crc16(std::span<const uint8_t> bytes);
};
