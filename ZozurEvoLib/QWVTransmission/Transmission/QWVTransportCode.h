#pragma once

#include <cstdint>

// Results of es_transmit, as the transport entry gives them. The channel
// turns them into its own values; they never reach a command function.
enum class QWVTransportCode : std::uint32_t {
    Ok = 0,
    TimeOut = 5,
    Removed = 12,
    // The entry reports a time-out of the identification handshake with the
    // library's time-out value, not with 5.
    HandshakeTimeOut = 0x60010003,
    NoDevice = 0x6001000D,
    // Stopped by the user or an incoming call.
    Stopped = 0x60010014,
    BadArguments = 0xFFFFFFFF,  // or an answer above the capacity
};

constexpr std::uint32_t QWVValue(QWVTransportCode c)
{
    return static_cast<std::uint32_t>(c);
}

constexpr const char* QWVText(QWVTransportCode c)
{
    switch (c) {
    case QWVTransportCode::Ok: return "the exchange completed";
    case QWVTransportCode::TimeOut: return "the key did not answer in time";
    case QWVTransportCode::Removed: return "the key was pulled out";
    case QWVTransportCode::HandshakeTimeOut: return "the key did not answer the identification in time";
    case QWVTransportCode::NoDevice: return "no key or no usable transport";
    case QWVTransportCode::Stopped: return "stopped by the user or a call";
    case QWVTransportCode::BadArguments: return "bad arguments, or an answer above the capacity";
    }
    return "the transport failed";
}

// 12 and 0x6001000D both mean that nothing answers on the jack.
constexpr bool QWVIsKeyAbsent(std::uint32_t r)
{
    return r == QWVValue(QWVTransportCode::Removed) || r == QWVValue(QWVTransportCode::NoDevice);
}
