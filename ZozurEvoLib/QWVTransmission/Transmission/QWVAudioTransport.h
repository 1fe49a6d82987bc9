#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransport.h"

#include <cstdint>
#include <vector>

// The transport entry over the audio jack:
//
//   es_send: one transfer at a time -> presence monitor running -> type 2
//   -> audio_transmit: packet, answer head checks, sub-frames joined
//   -> QWVAudioManager (worker thread, tries and time-outs on kit's clock)
//
// Transport types other than the jack (1, 3) belong to their own transports
// and are refused here as "no device".
class QWVAudioTransport final : public QWVTransport {
public:
    // The command packet's length counts APDU + 3 in 10 bits.
    static constexpr std::uint32_t kMaxApdu = 1020;
    // A key that keeps saying "more follows" is a bad answer after this many.
    static constexpr int kMaxSubframes = 32;

    std::uint32_t es_transmit(const std::uint8_t* send, std::uint32_t sendLen, std::uint8_t* recv,
                              std::uint32_t* recvLen, int timeoutMs, bool isHandshake, bool isMulApdu,
                              std::uint8_t paramType, bool isAppendProtocolHeader) override;
    bool isNeedGetSessionKey() override;
    // On the main loop's thread the loop turns for that long; elsewhere the thread sleeps.
    void pause(double seconds) override;

    std::uint32_t es_send(const std::uint8_t* send, std::uint32_t sendLen, std::uint8_t* recv,
                          std::uint32_t* recvLen, int timeoutMs, bool isHandshake, bool isMulApdu,
                          bool isAppendProtocolHeader);
    std::uint8_t audio_transmit(const std::vector<std::uint8_t>& send, std::vector<std::uint8_t>& recv,
                                std::uint32_t timeoutMs, bool isHandshake, bool isMulApdu,
                                bool isAppendProtocolHeader);

    // The answer head checks (5F, L, status): appends the data (or a
    // handshake's appended block) to recv. 0, 1 (bad head, L under 4,
    // rejected) or 7 (shorter than L + 3); more: further sub-frames follow.
    static std::uint8_t takeAnswer(const std::vector<std::uint8_t>& a, bool isHandshake,
                                   std::vector<std::uint8_t>& recv, bool* more);

    // Key presence for the signing screens: the key counts as present while
    // the audio route says something is plugged into the jack.
    static void reportPresenceFromJack();

    std::uint8_t subframeCounter() const { return subframeCounter_; }
    void setSubframeCounter(std::uint8_t v) { subframeCounter_ = v; }

private:
    std::uint8_t subframeCounter_ = 0;
};
