#pragma once

// Test-only modulators for the key's answers. They are written from the
// description of the key's signal, independently of the decoders.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace test_signals {

constexpr int16_t kLevel = 8000;

inline void run(std::vector<int16_t>& s, size_t n, int16_t v) { s.insert(s.end(), n, v); }
inline void cycle(std::vector<int16_t>& s, size_t high, size_t low)
{
    run(s, high, kLevel);
    run(s, low, int16_t(-kLevel));
}

// XMODEM CRC, bitwise (the decoder uses a table).
inline uint16_t crcXmodem(std::span<const uint8_t> bytes)
{
    uint16_t crc = 0;
    for (uint8_t b : bytes) {
        crc ^= uint16_t(b << 8);
        for (int i = 0; i < 8; ++i)
            crc = uint16_t((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

// An answer packet of the key with `data` data bytes: 5F, length, type,
// status 00, data, check byte.
inline std::vector<uint8_t> answerPacket(size_t dataBytes, uint8_t seed = 1)
{
    const size_t l = dataBytes + 3;
    std::vector<uint8_t> p{0x5F, uint8_t((l >> 8) & 0x03), uint8_t(l & 0xFF), 0x02, 0x00};
    uint32_t x = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < dataBytes; ++i) {
        x = x * 1103515245u + 12345u;
        p.push_back(uint8_t(x >> 16));
    }
    uint8_t check = 0;
    for (size_t i = 3; i < p.size(); ++i)
        check ^= p[i];
    p.push_back(check);
    return p;
}

// The key's newest answer frame: length (2, big-endian), packet, CRC-16/XMODEM (2, big-endian).
// Both frames are filled in place: GCC 12 at -O2 takes vector::insert after
// an initializer list for a write past the end (-Warray-bounds, a false
// positive of that compiler).
inline std::vector<uint8_t> lengthPrefixed(std::span<const uint8_t> packet, size_t tail)
{
    std::vector<uint8_t> f(2 + packet.size() + tail);
    f[0] = uint8_t(packet.size() >> 8);
    f[1] = uint8_t(packet.size() & 0xFF);
    std::copy(packet.begin(), packet.end(), f.begin() + 2);
    return f;
}

inline std::vector<uint8_t> crcFrame(std::span<const uint8_t> packet)
{
    std::vector<uint8_t> f = lengthPrefixed(packet, 2);
    const uint16_t crc = crcXmodem(packet);
    f[f.size() - 2] = uint8_t(crc >> 8);
    f[f.size() - 1] = uint8_t(crc & 0xFF);
    return f;
}

// The older answer frame: length (2, big-endian), packet, XOR (1), and one
// pad byte (the decoders wait for length + 4 bytes).
inline std::vector<uint8_t> xorFrame(std::span<const uint8_t> packet)
{
    std::vector<uint8_t> f = lengthPrefixed(packet, 2);
    uint8_t x = 0;
    for (uint8_t b : packet)
        x ^= b;
    f[f.size() - 2] = x;  // and the pad byte stays 0
    return f;
}

// The key simulator's modulation (48 kHz): silence, 60 lead cycles (3, 3),
// 8 long cycles (9 high, 4 low), 8 short cycles (3, 3), the frame's bits
// least significant first (1 long, 0 short), 40 samples high, silence.
struct KeysimShape {
    size_t silenceBefore = 300;
    size_t silenceAfter = 300;
    size_t longHigh = 9, longLow = 4, shortHigh = 3, shortLow = 3;
};

inline std::vector<int16_t> keysimSignal(std::span<const uint8_t> frame, const KeysimShape& k = {})
{
    std::vector<int16_t> s;
    run(s, k.silenceBefore, 0);
    for (int i = 0; i < 60; ++i)
        cycle(s, 3, 3);
    for (int i = 0; i < 8; ++i)
        cycle(s, k.longHigh, k.longLow);
    for (int i = 0; i < 8; ++i)
        cycle(s, k.shortHigh, k.shortLow);
    for (uint8_t b : frame)
        for (int i = 0; i < 8; ++i) {
            if ((b >> i) & 1)
                cycle(s, k.longHigh, k.longLow);
            else
                cycle(s, k.shortHigh, k.shortLow);
        }
    run(s, 40, kLevel);
    run(s, k.silenceAfter, 0);
    return s;
}

// The second generation's signal: lead of 40 cycles of (8, 8), calibration
// 4 short (3, 3), 8 long (6, 6), 4 short, then one cycle per bit.
// The first generation's: the same lead, then one half period per bit
// (calibration 4 short, 8 long, 4 short halves), short 3 and long 6 samples.
inline std::vector<int16_t> legacySignal(std::span<const uint8_t> frame, bool halfPeriods)
{
    std::vector<int16_t> s;
    run(s, 300, 0);
    for (int i = 0; i < 40; ++i)
        cycle(s, 8, 8);
    bool high = true;
    auto half = [&](size_t n) {
        run(s, n, high ? kLevel : int16_t(-kLevel));
        high = !high;
    };
    auto unit = [&](bool longOne) {
        const size_t n = longOne ? 6 : 3;
        half(n);
        if (!halfPeriods)
            half(n);
    };
    for (int j = 0; j < 16; ++j)
        unit(j >= 4 && j <= 11);
    for (uint8_t b : frame)
        for (int i = 0; i < 8; ++i)
            unit((b >> i) & 1);
    // Close the last cycle, then a long run ends the data.
    run(s, 40, high ? kLevel : int16_t(-kLevel));
    run(s, 300, 0);
    return s;
}

}  // namespace test_signals
