/*
 * Turns one command into the samples to play by choosing one of three AudioModemEncoder calls and
 * running it twice through a shared lambda. Nothing is kept between calls. An empty command, a
 * failed pass or a zero size ends in nullopt, so a caller gets either complete samples or none.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVPrivateProtocol.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemEncoder.h"

std::optional<std::vector<std::uint8_t>> QWVPrivateProtocol::EncodeCmd(std::span<const std::uint8_t> command,
                                                                       bool isHandshake, bool isMulAPDU,
                                                                       bool isGetSubframe,
                                                                       bool isAppendProtocolHeader)
{
    if (command.empty())
        return std::nullopt;
    const auto len = static_cast<std::uint32_t>(command.size());
    // Each encoder runs twice: a size query, then into a buffer of that size.
    auto encode = [&](std::uint8_t* out, std::uint32_t* outLen) {
        // This test comes first, so without the header isHandshake, isMulAPDU and isGetSubframe
        // have no effect. A handshake uses just the first byte of the command.
        if (!isAppendProtocolHeader)
            return AudioModemEncoder::EncodeAudioData(command.data(), len, out, outLen, kFrameId, kLeadBits, kTailBits,
                                                      {}, false);
        if (isHandshake)
            return AudioModemEncoder::EncodeHandshakePacket(kFrameId, command[0], out, outLen, kLeadBits, kTailBits);
        return AudioModemEncoder::EncodeApduPacket(command.data(), len, out, outLen, kFrameId, isMulAPDU,
                                                   isGetSubframe, kLeadBits, kTailBits);
    };
    std::uint32_t size = 0;
    if (encode(nullptr, &size) != AudioModemCode::Ok || size == 0)
        return std::nullopt;
    // The buffer and the size passed in are one byte larger than the query asked for; the resize
    // below trims the result to what the second pass reports.
    std::vector<std::uint8_t> samples(size + 1);
    std::uint32_t filled = static_cast<std::uint32_t>(samples.size());
    if (encode(samples.data(), &filled) != AudioModemCode::Ok)
        return std::nullopt;
    samples.resize(filled);
    return samples;
}
