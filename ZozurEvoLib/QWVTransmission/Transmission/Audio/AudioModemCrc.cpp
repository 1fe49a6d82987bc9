/*
 * Computes the check one byte at a time from a 256-entry table built at compile time. Each step
 * uses the high byte of the running value as table index; empty input gives 0.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemCrc.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> makeTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> crc16tab = makeTable();

}  // namespace

uint16_t AudioModemCrc::crc16(std::span<const uint8_t> bytes)
{
    uint16_t crc = 0;
    for (uint8_t b : bytes)
        crc = static_cast<uint16_t>((crc << 8) ^ crc16tab[((crc >> 8) ^ b) & 0xFF]);
    return crc;
}
