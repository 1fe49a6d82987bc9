#pragma once

#include "ZozurEvoLib/baseAPI/QWVStatusWord.h"

#include <cstdint>

// Status values of the card command layer. A command function returns one of
// these, a status word the key answered, or 0 for success.
enum class QWVLibraryCode : std::uint32_t {
    BatchFailed = 0x60010000,  // + status word
    Cancelled = 0x60010002,
    TimeOut = 0x60010003,
    BadArgument = 0x60010004,
    NoMemory = 0x60010006,
    CryptoFailed = 0x60010009,
    NoCertificate = 0x6001000C,
    NoDevice = 0x6001000D,
    LowBattery = 0x60010010,
    PinLocked = 0x60010011,
    SingleFailed = 0x60020000,  // + status word or transport code
    PinChangeRefused = 0x80000001,
    Refused = 0x30,
    ReplyTooLarge = 0x150,
    ReplyTooShort = 0xFFFF,
    // A command, or a batch of commands, that cannot be encoded.
    EncodeFailed = 0xFFFE,
};

constexpr std::uint32_t QWVValue(QWVLibraryCode c)
{
    return static_cast<std::uint32_t>(c);
}

constexpr const char* QWVText(QWVLibraryCode c)
{
    switch (c) {
    case QWVLibraryCode::BatchFailed: return "a command inside a batch failed";
    case QWVLibraryCode::Cancelled: return "cancelled with the key's cancel button";
    case QWVLibraryCode::TimeOut: return "time-out (no answer, or no button pressed on the key)";
    case QWVLibraryCode::BadArgument: return "bad argument or command length";
    case QWVLibraryCode::NoMemory: return "memory exhausted";
    case QWVLibraryCode::CryptoFailed: return "a cryptographic step failed";
    case QWVLibraryCode::NoCertificate: return "no certificate, or no key pair matching it";
    case QWVLibraryCode::NoDevice: return "no key connected";
    case QWVLibraryCode::LowBattery: return "the key's battery is too low";
    case QWVLibraryCode::PinLocked: return "the PIN is locked";
    case QWVLibraryCode::SingleFailed: return "a single command failed";
    case QWVLibraryCode::PinChangeRefused: return "the key refused a PIN change or its write-back";
    case QWVLibraryCode::Refused: return "the key refused a chained message piece or the token-information write-back";
    case QWVLibraryCode::ReplyTooLarge: return "the reply is larger than the receive buffer";
    case QWVLibraryCode::ReplyTooShort: return "the reply has fewer than two bytes";
    case QWVLibraryCode::EncodeFailed: return "the command cannot be encoded";
    }
    return "unknown library value";
}

// A status word of a command inside a batch gets the batch base; a value of
// the library itself (a time-out, a malformed reply) passes unchanged.
constexpr std::uint32_t QWVBatchFailure(std::uint32_t v)
{
    return QWVIsStatusWord(v) ? QWVValue(QWVLibraryCode::BatchFailed) + v : v;
}

constexpr std::uint32_t QWVSingleFailure(std::uint32_t v)
{
    return QWVIsStatusWord(v) ? QWVValue(QWVLibraryCode::SingleFailed) + v : v;
}
