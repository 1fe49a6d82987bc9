#pragma once

#include <cstdint>

// The cache layer's own failures. They travel as 32-bit values beside the
// API's codes and the library's status values and reach lastError as their
// signed decimal text.
enum class QWVCacheCode : std::uint32_t {
    NoRecord = 0xFFFFFFFF,      // -1: no record to fill
    KeyUnreadable = 0xFFFFFFFD,  // -3: the token information or the public data cannot be read from the key
};

constexpr std::uint32_t QWVValue(QWVCacheCode c)
{
    return static_cast<std::uint32_t>(c);
}

constexpr const char* QWVText(QWVCacheCode c)
{
    switch (c) {
    case QWVCacheCode::NoRecord: return "no key-information record";
    case QWVCacheCode::KeyUnreadable: return "the key's token information or public data cannot be read";
    }
    return "unknown cache value";
}
