#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace kit::crypto {

// The cryptographically strong random source (libcrypto's DRBG).
class Random {
public:
    static std::optional<QByteArray> bytes(qsizetype count);
    static std::optional<std::uint32_t> u32();
    // Uniform in [0, n): draws that would favour the low values are rejected.
    // None for n == 0 or when the source fails.
    static std::optional<std::uint32_t> below(std::uint32_t n);
};

}  // namespace kit::crypto
