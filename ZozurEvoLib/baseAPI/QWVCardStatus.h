#pragma once

#include <cstdint>

// Library status values of the card command layer. A command function
// returns either a status word the key answered (0x6A80, 0x63C2 ...) or one
// of these; 0 (or 0x9000 where status words are returned) is success.
inline constexpr std::uint32_t QWV_SW_OK = 0x9000;
inline constexpr std::uint32_t QWV_SW_PRESS = 0x9001;  // success, the key waits for its button

inline constexpr std::uint32_t QWV_CANCELLED = 0x60010002;
inline constexpr std::uint32_t QWV_TIMEOUT = 0x60010003;
inline constexpr std::uint32_t QWV_BAD_ARGUMENT = 0x60010004;
inline constexpr std::uint32_t QWV_NO_MEMORY = 0x60010006;
inline constexpr std::uint32_t QWV_CRYPTO_FAILED = 0x60010009;
inline constexpr std::uint32_t QWV_NO_CERTIFICATE = 0x6001000C;
inline constexpr std::uint32_t QWV_NO_DEVICE = 0x6001000D;
inline constexpr std::uint32_t QWV_LOW_BATTERY = 0x60010010;
inline constexpr std::uint32_t QWV_PIN_LOCKED = 0x60010011;
inline constexpr std::uint32_t QWV_BATCH_FAILED = 0x60010000;   // + status word
inline constexpr std::uint32_t QWV_SINGLE_FAILED = 0x60020000;  // + status word or transport code
inline constexpr std::uint32_t QWV_PIN_CHANGE_REFUSED = 0x80000001;
inline constexpr std::uint32_t QWV_REFUSED = 0x30;
inline constexpr std::uint32_t QWV_REPLY_TOO_LARGE = 0x150;
inline constexpr std::uint32_t QWV_REPLY_TOO_SHORT = 0xFFFF;
inline constexpr std::uint32_t QWV_ENCODE_FAILED = 0xFFFE;

// Values of the secure channel.
inline constexpr std::uint32_t QWV_CH_ID_TIMEOUT = 4;
inline constexpr std::uint32_t QWV_CH_MALFORMED = 5;
inline constexpr std::uint32_t QWV_CH_TRANSPORT = 6;
inline constexpr std::uint32_t QWV_CH_NO_LENGTH = 7;
inline constexpr std::uint32_t QWV_CH_ID_FAILED = 8;

// Transport results the layer acts on.
inline constexpr std::uint32_t QWV_TR_TIMEOUT = 5;
inline constexpr std::uint32_t QWV_TR_REMOVED = 12;

// ISO 7816 status words: SW1 is 61..6F or 90..9F.
inline constexpr bool QWVIsStatusWord(std::uint32_t v)
{
    const std::uint32_t sw1 = v >> 8;
    return v <= 0xFFFF && ((sw1 >= 0x61 && sw1 <= 0x6F) || (sw1 >= 0x90 && sw1 <= 0x9F));
}

// A status word of a command inside a batch gets the batch base; a value of
// the library itself (a time-out, a malformed reply) passes unchanged.
inline constexpr std::uint32_t QWVBatchFailure(std::uint32_t v)
{
    return QWVIsStatusWord(v) ? QWV_BATCH_FAILED + v : v;
}

inline constexpr std::uint32_t QWVSingleFailure(std::uint32_t v)
{
    return QWVIsStatusWord(v) ? QWV_SINGLE_FAILED + v : v;
}
