#pragma once

// A key whose card answers come from the test: the handshake, the session key
// under the test maker key and the chained cipher are the key's (keysim's
// channel), the plain replies are scripted. For the channel's edge cases that
// a real card never produces.

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransport.h"
#include "kit/core/RunLoop.h"
#include "kit/test/ManualClockScope.h"
#include "tools/keysim/SecureChannel.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

class ScriptedKey final : public QWVTransport {
public:
    explicit ScriptedKey(kit::test::ManualClockScope& clock);

    std::uint32_t es_transmit(const std::uint8_t* send, std::uint32_t sendLen, std::uint8_t* recv,
                              std::uint32_t* recvLen, int timeoutMs, bool isHandshake, bool isMulApdu,
                              std::uint8_t paramType, bool isAppendProtocolHeader) override;
    bool isNeedGetSessionKey() override;
    void pause(double seconds) override { clock_.advance(seconds); }

    // Plain command (or batch body) in, plain reply (data and status word) out.
    std::function<QByteArray(const QByteArray& plain, bool batch)> respond;
    // When set: the enciphered reply as it goes back, before padding checks.
    std::function<QByteArray(const QByteArray& plainReplyPadded)> rawReply;

    QByteArray identification;      // the handshake's answer data
    std::uint32_t handshakeResult = 0;
    std::uint32_t sessionKeyResult = 0;
    std::uint32_t commandResult = 0;  // transport result for enciphered commands
    bool needKey = true;

    QList<QByteArray> plainCommands;
    QList<int> timeouts;
    int handshakes = 0;
    int sessionKeyRequests = 0;
    int enciphered = 0;

    keysim::SecureChannel& channel() { return channel_; }

private:
    kit::test::ManualClockScope& clock_;
    keysim::SecureChannel channel_;
};
