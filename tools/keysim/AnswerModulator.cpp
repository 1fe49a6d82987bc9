/*
 * Turns a packet into 16-bit audio samples. The packet is framed with its length and checksum,
 * then each bit becomes one high-low cycle whose duration tells 1 from 0. A fixed lead-in precedes
 * the data and silence surrounds the whole.
 */
#include "tools/keysim/AnswerModulator.h"

namespace keysim {

namespace {

void cycle(std::vector<std::int16_t>& out, int high, int low)
{
    out.insert(out.end(), static_cast<std::size_t>(high), AnswerModulator::kLevel);
    out.insert(out.end(), static_cast<std::size_t>(low), static_cast<std::int16_t>(-AnswerModulator::kLevel));
}

}  // namespace

// Starts at 0 and works from the top bit down. For the single byte 0x01 the register starts as
// 0x0100, reaches 0x8000 after seven shifts, and the eighth gives 0x1021.
quint16 AnswerModulator::crc16(const QByteArray& bytes)
{
    quint16 crc = 0;
    for (char c : bytes) {
        crc ^= static_cast<quint16>(static_cast<quint8>(c) << 8);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    return crc;
}

// Length and checksum go high byte first, and the checksum leaves out the length. Byte 0x01
// becomes 00 01 01 10 21. Only 16 bits of length are kept, so a packet must stay below 65536
// bytes.
QByteArray AnswerModulator::frame(const QByteArray& packet, bool corruptCrc)
{
    QByteArray f;
    f.append(static_cast<char>((packet.size() >> 8) & 0xFF));
    f.append(static_cast<char>(packet.size() & 0xFF));
    f.append(packet);
    quint16 crc = crc16(packet);
    if (corruptCrc)
        crc ^= 0x5A5A;
    f.append(static_cast<char>(crc >> 8));
    f.append(static_cast<char>(crc & 0xFF));
    return f;
}

std::vector<std::int16_t> AnswerModulator::modulate(const QByteArray& packet, Options options)
{
    const QByteArray bytes = frame(packet, options.corruptCrc);
    std::vector<std::int16_t> out;
    // Reserves for 13 samples per bit, the longer cycle, so the estimate is an upper bound.
    out.reserve(static_cast<std::size_t>(kLeadSilence + 60 * 6 + 8 * 13 + 8 * 6 + bytes.size() * 8 * 13 + 40
                                         + kTrailSilence));
    out.insert(out.end(), kLeadSilence, 0);
    for (int i = 0; i < 60; ++i)
        cycle(out, 3, 3);
    for (int i = 0; i < 8; ++i)
        cycle(out, 9, 4);
    for (int i = 0; i < 8; ++i)
        cycle(out, 3, 3);
    // Bits go out lowest first, unlike the byte order of the frame. Byte 0x01 is one cycle of 13
    // samples and then seven of 6, 55 in all.
    for (char c : bytes) {
        const auto b = static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit) {
            if ((b >> bit) & 1)
                cycle(out, 9, 4);
            else
                cycle(out, 3, 3);
        }
    }
    out.insert(out.end(), 40, kLevel);
    out.insert(out.end(), kTrailSilence, 0);
    return out;
}

}  // namespace keysim
