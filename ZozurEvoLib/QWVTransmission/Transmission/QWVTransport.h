#pragma once

#include <cstdint>

// The door from the card commands and the secure channel to the device. The
// audio-jack entry (and, in tests, an in-memory binding to the simulated key)
// implements it; the free functions below are what the command layer calls.
class QWVTransport {
public:
    virtual ~QWVTransport() = default;

    // One command packet out, the key's answer data back. recvLen holds the
    // capacity on entry and the answer's length on success. The result is a
    // QWVTransportCode value; anything else is a failure.
    virtual std::uint32_t es_transmit(const std::uint8_t* send, std::uint32_t sendLen, std::uint8_t* recv,
                                      std::uint32_t* recvLen, int timeoutMs, bool isHandshake, bool isMulApdu,
                                      std::uint8_t paramType, bool isAppendProtocolHeader) = 0;

    // True once after a key has been plugged in (and for the first exchange).
    virtual bool isNeedGetSessionKey() = 0;

    // The pause between two polls of the key's button. The device entry
    // sleeps the worker thread; bindings for tests move their clock instead.
    virtual void pause(double seconds);

    // The installed transport (not owned), or nullptr.
    static QWVTransport* shared();
    static void setShared(QWVTransport* transport);
};

// Forward to the installed transport; without one the key counts as absent.
std::uint32_t es_transmit(const std::uint8_t* send, std::uint32_t sendLen, std::uint8_t* recv, std::uint32_t* recvLen,
                          int timeoutMs, bool isHandshake, bool isMulApdu, std::uint8_t paramType,
                          bool isAppendProtocolHeader);
bool isNeedGetSessionKey();
