#pragma once

#include <QByteArray>

#include <cstdint>

// The key-information record the signing command works from: the certificate,
// the matching public-key blob and the key pair's reference and size.
struct _PUBLIC_INFO_ST {
    QByteArray cert;  // DER
    std::uint32_t certLen = 0;
    QByteArray pubKey;  // the blob as the key returned it
    std::uint32_t pubKeyLen = 0;
    std::uint8_t keyIndex = 0;  // 02 .. 09
    std::uint32_t version = 0;
    std::uint32_t modulusLen = 0;  // 128 or 256
};
