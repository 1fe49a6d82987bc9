#pragma once

#include <cstdint>

// Status values of the SignedData encoder. They stay inside the encoder:
// PKCS7Encode turns every one of them into a library status value.
enum class QWVEncoderCode : std::int32_t {
    NoMemory = -193,
    BadCertificate = -194,  // none, or one that does not parse
    NoRoom = -195,          // a length beyond the room left or beyond two length bytes
    TooManySigners = -209,
    NoMemoryForData = -225,  // the signature or the content
    LengthMismatch = -226,   // the bytes written are not the computed length
    NoData = -227,           // no signature or no content
    BadDigest = -228,        // a digest algorithm outside the table
};

constexpr std::int32_t QWVValue(QWVEncoderCode c)
{
    return static_cast<std::int32_t>(c);
}

constexpr const char* QWVText(QWVEncoderCode c)
{
    switch (c) {
    case QWVEncoderCode::NoMemory: return "memory exhausted";
    case QWVEncoderCode::BadCertificate: return "no certificate, or one that does not parse";
    case QWVEncoderCode::NoRoom: return "a length that does not fit the room left";
    case QWVEncoderCode::TooManySigners: return "more than eight signers";
    case QWVEncoderCode::NoMemoryForData: return "memory exhausted for the signature or the content";
    case QWVEncoderCode::LengthMismatch: return "the encoded length does not match the computed one";
    case QWVEncoderCode::NoData: return "no signature or no content";
    case QWVEncoderCode::BadDigest: return "a digest algorithm outside the table";
    }
    return "unknown encoder value";
}
