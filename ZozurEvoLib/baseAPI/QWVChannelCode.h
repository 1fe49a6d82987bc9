#pragma once

#include <cstdint>

// Values of the secure channel. They share 4 to 8 with the API's result codes
// and 5 with the transport's time-out, so they only ever travel as the result
// of the channel's own functions.
enum class QWVChannelCode : std::uint32_t {
    IdentificationTimeOut = 4,
    Malformed = 5,
    TransportFailed = 6,
    NoReplyLength = 7,
    IdentificationFailed = 8,
};

constexpr std::uint32_t QWVValue(QWVChannelCode c)
{
    return static_cast<std::uint32_t>(c);
}

constexpr const char* QWVText(QWVChannelCode c)
{
    switch (c) {
    case QWVChannelCode::IdentificationTimeOut: return "time-out during the identification";
    case QWVChannelCode::Malformed: return "malformed reply";
    case QWVChannelCode::TransportFailed: return "transport failure";
    case QWVChannelCode::NoReplyLength: return "missing reply-length pointer";
    case QWVChannelCode::IdentificationFailed: return "the identification failed";
    }
    return "unknown channel value";
}
