/*
 * Gives call results one numbering, with a conversion to the raw 32-bit value for code that
 * compares or returns plain numbers, and a fixed English text for each code.
 */
#pragma once

#include <cstdint>

// The API's result codes. A few command functions (the device identity, the
// display orientation, the PIN commands) answer in these directly.
enum class QWVApiCode : std::uint32_t {
    // The numbers are part of the interface, since lastError hands them out as decimal text:
    // WrongPinLength arrives as "14". Keep the existing values and give a new code an unused one.
    // Success must stay 0, because the flows test their results against 0.
    Success = 0,
    NoKey = 1,
    PinLocked = 2,
    WrongPin = 3,
    TimeOut = 4,
    InvalidArgument = 5,
    Unclassified = 6,
    Cancelled = 7,
    CommunicationError = 8,
    NoCertificate = 9,
    LowBattery = 10,
    Busy = 11,
    Interrupted = 12,
    MicrophoneRefused = 13,
    WrongPinLength = 14,
    OperationFailed = 15,
    CertificateExpired = 16,
    CertificateNotYetValid = 17,
};

constexpr std::uint32_t QWVValue(QWVApiCode c)
{
    return static_cast<std::uint32_t>(c);
}

// The texts are string literals: they last for the whole run and must not be freed.
constexpr const char* QWVText(QWVApiCode c)
{
    // There is no default label, so a compiler can warn when a new code has no text.
    switch (c) {
    case QWVApiCode::Success: return "success";
    case QWVApiCode::NoKey: return "no key answers on the jack";
    case QWVApiCode::PinLocked: return "PIN locked (no tries left)";
    case QWVApiCode::WrongPin: return "wrong PIN, tries remain";
    case QWVApiCode::TimeOut: return "time-out (no answer, or no key press in time)";
    case QWVApiCode::InvalidArgument: return "invalid argument";
    case QWVApiCode::Unclassified: return "unclassified error";
    case QWVApiCode::Cancelled: return "cancelled by the user";
    case QWVApiCode::CommunicationError: return "communication error";
    case QWVApiCode::NoCertificate: return "no certificate or key pair on the key";
    case QWVApiCode::LowBattery: return "battery of the key too low";
    case QWVApiCode::Busy: return "busy (another call runs)";
    case QWVApiCode::Interrupted: return "operation interrupted";
    case QWVApiCode::MicrophoneRefused: return "microphone permission refused";
    case QWVApiCode::WrongPinLength: return "PIN length wrong";
    case QWVApiCode::OperationFailed: return "operation failed";
    case QWVApiCode::CertificateExpired: return "certificate expired";
    case QWVApiCode::CertificateNotYetValid: return "certificate not yet valid";
    }
    // Reached by a number cast to the enum that has no enumerator, such as 18.
    return "unknown result code";
}
