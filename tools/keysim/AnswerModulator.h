#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace keysim {

// Turns an answer packet into the key's sound at 48 kHz: a square wave of
// amplitude 8000. Silence, 60 lead cycles of 3 + 3 samples, 8 long cycles
// (9 high, 4 low) and 8 short cycles (3, 3) to calibrate, then the frame's
// bits, least significant first (1 a long cycle, 0 a short one), then 40
// samples high and silence. Frame: 2-byte big-endian length, the packet,
// CRC-16/XMODEM of the packet, big-endian.
class AnswerModulator {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr std::int16_t kLevel = 8000;
    static constexpr int kLeadSilence = 320;
    static constexpr int kTrailSilence = 160;

    struct Options {
        bool corruptCrc = false;
    };

    static QByteArray frame(const QByteArray& packet, bool corruptCrc = false);
    static std::vector<std::int16_t> modulate(const QByteArray& packet, Options options);
    static std::vector<std::int16_t> modulate(const QByteArray& packet) { return modulate(packet, Options{}); }

    // CRC-16/XMODEM: polynomial 0x1021, initial 0, no reflection, no final XOR.
    static quint16 crc16(const QByteArray& bytes);
};

}  // namespace keysim
