/*
 * Builds a packet, wraps it in a frame and writes the frame as square-wave cycles. The APDU and
 * handshake entries both end in EncodeAudioData, which calls frame and then the local deliver.
 * Deliver first computes the exact output size with sampleBytes and then fills it with
 * writeSamples. These two walk the same layout separately, so a change to the lead-in, the bit
 * order or the bits after each byte must be made in both.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemEncoder.h"

namespace {

// Paired as low and high byte of one sample the two give the wave's levels: EB 14 is 5355 and 14
// EB is -5356.
constexpr uint8_t kLevelByteA = 0x14;
constexpr uint8_t kLevelByteB = 0xEB;
constexpr size_t kHeaderBytes = 9;       // magic 4, id 2, version 1, n 2
// One byte for t0, two each for t1 to t3, one for t4 and two for t5. The xor byte behind them is
// not included.
constexpr size_t kTrailerBytes = 10;
constexpr uint16_t kIdForZero = 118;

// An empty span gives 0.
uint8_t xorOf(std::span<const uint8_t> bytes)
{
    uint8_t x = 0;
    for (uint8_t b : bytes)
        x ^= b;
    return x;
}

size_t frameSize(size_t packetLen, bool withTrailer)
{
    // The 11 are the nine header bytes, the packet's xor and the closing 00. An 8-byte handshake
    // packet with trailer takes 8 + 11 + 11 = 30 bytes.
    return packetLen + 11 + (withTrailer ? kTrailerBytes + 1 : 0);
}

// Counting and writing both go through these two helpers, so a count of 0 means the same number of
// bits in each.
uint16_t effectiveLead(uint16_t bits) { return bits ? bits : AudioModemEncoder::kDefaultLeadBits; }
uint16_t effectiveTail(uint16_t bits) { return bits ? bits : AudioModemEncoder::kDefaultTailBits; }

size_t bitBytes(bool bit) { return 2 * (bit ? AudioModemEncoder::kOneBitSamples : AudioModemEncoder::kZeroBitSamples); }

size_t sampleBytes(std::span<const uint8_t> frame, uint16_t leadBits, uint16_t tailBits)
{
    // With default counts and an empty frame this gives 40 + 160 * 12 + 24 + 20 * 12 = 2224 bytes.
    // Each frame byte then adds between 168 (0x00) and 264 (0xFF), as a 1 bit is twice as long as
    // a 0 bit.
    size_t n = 2 * AudioModemEncoder::kLeadInSamples;
    n += size_t(effectiveLead(leadBits)) * bitBytes(false);
    n += bitBytes(true);
    for (uint8_t b : frame) {
        for (int i = 0; i < 8; ++i)
            n += bitBytes((b >> i) & 1);
        n += 4 * bitBytes(false) + bitBytes(true);
    }
    n += size_t(effectiveTail(tailBits)) * bitBytes(false);
    return n;
}

// Writes exactly sampleBytes(...) bytes into out, which the caller sized.
bool writeSamples(std::span<uint8_t> out, std::span<const uint8_t> frame, uint16_t leadBits, uint16_t tailBits)
{
    size_t pos = 0;
    const uint16_t lead = uint16_t(AudioModemEncoder::kLeadInLevel);
    for (size_t i = 0; i < AudioModemEncoder::kLeadInSamples; ++i) {
        if (pos + 2 > out.size())
            return false;
        out[pos++] = uint8_t(lead & 0xFF);
        out[pos++] = uint8_t(lead >> 8);
    }
    // Selectors 0 and 1 put 0xEB in the low and 0x14 in the high byte first, so every cycle begins
    // with its positive half. The lambda moves pos forward for all the loops below.
    auto bit = [&](bool b) { return AudioModemEncoder::EncodeOneBit(out, &pos, 0, 1, b); };
    for (unsigned i = 0; i < effectiveLead(leadBits); ++i)
        if (!bit(false))
            return false;
    if (!bit(true))
        return false;
    for (uint8_t b : frame) {
        for (int i = 0; i < 8; ++i)
            if (!bit((b >> i) & 1))
                return false;
        for (int i = 0; i < 4; ++i)
            if (!bit(false))
                return false;
        if (!bit(true))
            return false;
    }
    for (unsigned i = 0; i < effectiveTail(tailBits); ++i)
        if (!bit(false))
            return false;
    // A position short of the end would mean that sampleBytes counted more than was written here.
    return pos == out.size();
}

AudioModemCode deliver(std::span<const uint8_t> frame, uint8_t* out, uint32_t* outLen, uint16_t leadBits,
                       uint16_t tailBits)
{
    const size_t needed = sampleBytes(frame, leadBits, tailBits);
    // The size is handed back in 32 bits, so a larger one is refused rather than cut.
    if (needed > UINT32_MAX)
        return AudioModemCode::BadArgument;
    if (!out) {
        *outLen = uint32_t(needed);
        return AudioModemCode::Ok;
    }
    // Checked before anything is written, so a short buffer stays untouched and *outLen keeps its
    // value.
    if (*outLen < needed)
        return AudioModemCode::OutputTooSmall;
    if (!writeSamples(std::span<uint8_t>(out, needed), frame, leadBits, tailBits))
        return AudioModemCode::BadArgument;
    *outLen = uint32_t(needed);
    return AudioModemCode::Ok;
}

}  // namespace

std::optional<std::vector<uint8_t>> AudioModemEncoder::apduPacket(std::span<const uint8_t> apdu, bool isMulAPDU)
{
    // The limit leaves at most 1083 APDU bytes, which keeps length at or below 1086 and the second
    // packet byte between 0x54 and 0x58.
    if (apdu.empty() || frameSize(apdu.size() + 6, false) > kMaxFrameBytes)
        return std::nullopt;
    // Counts the bytes after the length field: type, 00, the APDU and the xor. An APDU of 300
    // bytes gives 303, or 0x012F, and so the bytes 55 2F.
    const size_t length = apdu.size() + 3;
    std::vector<uint8_t> packet;
    packet.reserve(apdu.size() + 6);
    packet.push_back(0xF5);
    packet.push_back(uint8_t(0x54 + (length >> 8)));
    packet.push_back(uint8_t(length & 0xFF));
    packet.push_back(isMulAPDU ? 0x14 : 0x13);
    packet.push_back(0x00);
    packet.insert(packet.end(), apdu.begin(), apdu.end());
    // The xor starts at the type byte; F5 and the two length bytes are not covered.
    packet.push_back(xorOf(std::span<const uint8_t>(packet).subspan(3)));
    return packet;
}

std::optional<std::array<uint8_t, 8>> AudioModemEncoder::handshakePacket(uint8_t commandByte)
{
    if (commandByte < 1 || commandByte > 3)
        return std::nullopt;
    std::array<uint8_t, 8> p{0xF5, 0x54, 0x05, 0x12, 0x00, commandByte, 0x01, 0x00};
    // Covers the type, 00, the command and 01: command 1 gives 0x12, 2 gives 0x11 and 3 gives
    // 0x10.
    p[7] = xorOf(std::span<const uint8_t>(p).subspan(3, 4));
    return p;
}

std::optional<std::vector<uint8_t>> AudioModemEncoder::frame(std::span<const uint8_t> packet, uint16_t frameId,
                                                             bool withTrailer, const Trailer& t)
{
    // Leaves room for a packet of 1089 bytes, or 1078 with the trailer. An empty packet is
    // accepted and has the xor 0.
    if (frameSize(packet.size(), withTrailer) > kMaxFrameBytes)
        return std::nullopt;
    const uint16_t id = frameId ? frameId : kIdForZero;
    const size_t n = packet.size();
    std::vector<uint8_t> f;
    f.reserve(frameSize(n, withTrailer));
    f.insert(f.end(), {0x0F, 0xF0, 0x55, 0xAA});
    f.push_back(uint8_t(id >> 8));
    f.push_back(uint8_t(id & 0xFF));
    // The version byte tells the receiver whether a trailer follows: 1 with, 2 without.
    f.push_back(withTrailer ? 1 : 2);
    f.push_back(uint8_t(n >> 8));
    f.push_back(uint8_t(n & 0xFF));
    f.insert(f.end(), packet.begin(), packet.end());
    f.push_back(xorOf(packet));
    if (withTrailer) {
        const size_t start = f.size();
        // From 128 on the value is sent in tens with the high bit as a mark: 500 becomes 50 | 0x80
        // = 0xB2. The seven bits left hold values up to 1279.
        f.push_back(t.t0 < 128 ? uint8_t(t.t0) : uint8_t((t.t0 / 10) | 0x80));
        for (uint16_t v : {t.t1, t.t2, t.t3}) {
            f.push_back(uint8_t(v >> 8));
            f.push_back(uint8_t(v & 0xFF));
        }
        f.push_back(t.t4);
        f.push_back(uint8_t(t.t5 >> 8));
        f.push_back(uint8_t(t.t5 & 0xFF));
        // Taken over the ten trailer bytes alone, which is why start was noted after the packet's
        // xor.
        f.push_back(xorOf(std::span<const uint8_t>(f).subspan(start, kTrailerBytes)));
    }
    // Lies outside both xors.
    f.push_back(0x00);
    static_assert(kHeaderBytes == 9);
    return f;
}

size_t AudioModemEncoder::sampleCount(std::span<const uint8_t> frame, uint16_t leadBits, uint16_t tailBits)
{
    return sampleBytes(frame, leadBits, tailBits) / 2;
}

std::vector<int16_t> AudioModemEncoder::samples(std::span<const uint8_t> frame, uint16_t leadBits,
                                                uint16_t tailBits)
{
    std::vector<uint8_t> bytes(sampleBytes(frame, leadBits, tailBits));
    std::vector<int16_t> out;
    // Goes through the byte writer so that both output forms share one layout; a failure gives an
    // empty vector.
    if (!writeSamples(bytes, frame, leadBits, tailBits))
        return out;
    out.resize(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = int16_t(uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return out;
}

AudioModemCode AudioModemEncoder::EncodeApduPacket(const uint8_t* apdu, uint32_t apduLen, uint8_t* out,
                                                   uint32_t* outLen, uint16_t frameId, bool isMulAPDU,
                                                   bool isGetSubframe, uint16_t leadBits, uint16_t tailBits,
                                                   const Trailer& trailer)
{
    if (!apdu || apduLen == 0 || !outLen)
        return AudioModemCode::BadArgument;
    // Here the input is sent as a finished packet: it gets no F5 header or packet xor, and
    // isMulAPDU has no effect.
    if (isGetSubframe)
        return EncodeAudioData(apdu, apduLen, out, outLen, frameId, leadBits, tailBits, trailer, false);
    const auto packet = apduPacket(std::span<const uint8_t>(apdu, apduLen), isMulAPDU);
    if (!packet)
        return AudioModemCode::BadArgument;
    return EncodeAudioData(packet->data(), uint32_t(packet->size()), out, outLen, frameId, leadBits, tailBits,
                           trailer, false);
}

AudioModemCode AudioModemEncoder::EncodeHandshakePacket(uint16_t frameId, uint8_t commandByte, uint8_t* out,
                                                        uint32_t* outLen, uint16_t leadBits, uint16_t tailBits,
                                                        const Trailer& trailer)
{
    const auto packet = handshakePacket(commandByte);
    if (!packet || !outLen)
        return AudioModemCode::BadArgument;
    // The handshake is sent with the trailer, and therefore as version 1, unlike the two APDU
    // paths.
    return EncodeAudioData(packet->data(), uint32_t(packet->size()), out, outLen, frameId, leadBits, tailBits,
                           trailer, true);
}

AudioModemCode AudioModemEncoder::EncodeAudioData(const uint8_t* packet, uint32_t packetLen, uint8_t* out,
                                                  uint32_t* outLen, uint16_t frameId, uint16_t leadBits,
                                                  uint16_t tailBits, const Trailer& trailer, bool withTrailer)
{
    // A null packet is accepted with length 0, which gives a frame without packet bytes.
    if (!outLen || (!packet && packetLen != 0))
        return AudioModemCode::BadArgument;
    const auto f = frame(std::span<const uint8_t>(packet, packetLen), frameId, withTrailer, trailer);
    if (!f)
        return AudioModemCode::BadArgument;
    return deliver(*f, out, outLen, leadBits, tailBits);
}

bool AudioModemEncoder::EncodeOneBit(std::span<uint8_t> samples, size_t* pos, uint8_t selectorA, uint8_t selectorB,
                                     bool bit)
{
    if (!pos)
        return false;
    const size_t half = bit ? kOneBitSamples / 2 : kZeroBitSamples / 2;
    // The first test keeps the unsigned subtraction from wrapping. A cycle is two halves of
    // two-byte samples, hence 4 * half: 12 bytes for a 0 and 24 for a 1.
    if (*pos > samples.size() || samples.size() - *pos < 4 * half)
        return false;
    const uint8_t aFirst = selectorA == 1 ? kLevelByteA : kLevelByteB;
    const uint8_t aSecond = selectorA == 1 ? kLevelByteB : kLevelByteA;
    const uint8_t bFirst = selectorB == 1 ? kLevelByteA : kLevelByteB;
    const uint8_t bSecond = selectorB == 1 ? kLevelByteB : kLevelByteA;
    size_t p = *pos;
    for (size_t i = 0; i < half; ++i) {
        samples[p++] = aFirst;
        samples[p++] = bFirst;
    }
    for (size_t i = 0; i < half; ++i) {
        samples[p++] = aSecond;
        samples[p++] = bSecond;
    }
    *pos = p;
    return true;
}
