#pragma once

// The transport entry bound to the simulated key's packet layer in memory:
// request packets (F5 54 ...) in, answer packets (5F ...) out, sub-frames
// fetched, with the entry's tries: a lost answer replays the packet, a
// garbled one asks for the previous result. Time moves on the test's clock.

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransport.h"
#include "kit/core/RunLoop.h"
#include "kit/test/ManualClockScope.h"
#include "tools/keysim/KeySim.h"

#include <QByteArray>
#include <QStringList>

class KeySimTransport final : public QWVTransport {
public:
    KeySimTransport(keysim::KeySim& sim, kit::test::ManualClockScope& clock) : sim_(sim), clock_(clock) {}

    std::uint32_t es_transmit(const std::uint8_t* send, std::uint32_t sendLen, std::uint8_t* recv,
                              std::uint32_t* recvLen, int timeoutMs, bool isHandshake, bool isMulApdu,
                              std::uint8_t paramType, bool isAppendProtocolHeader) override;
    bool isNeedGetSessionKey() override;
    void pause(double seconds) override { clock_.advance(seconds); }

    // The key is pulled out and plugged in again.
    void replug();
    void setRemoved(bool removed) { removed_ = removed; }

    // What went out: "handshake", "session key", "command", "batch", "sub-frame", "previous".
    const QStringList& sent() const { return sent_; }
    void clearSent() { sent_.clear(); }
    int countSent(const QString& kind) const { return static_cast<int>(sent_.count(kind)); }

    static QByteArray requestPacket(quint8 type, const QByteArray& body);

private:
    keysim::KeySim& sim_;
    kit::test::ManualClockScope& clock_;
    bool needKey_ = true;
    bool removed_ = false;
    quint8 counter_ = 0;
    QStringList sent_;
};
