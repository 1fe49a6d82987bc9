#pragma once

#include <cstdint>

// Signature kinds the key signs with; each names a digest of the table.
inline constexpr int QWV_P7_KIND_SHA1 = 6;
inline constexpr int QWV_P7_KIND_SHA256 = 64;
inline constexpr int QWV_P7_KIND_SHA384 = 65;
inline constexpr int QWV_P7_KIND_SHA512 = 66;
inline constexpr int QWV_P7_KIND_SM3 = 70;

// The Base64 text (standard alphabet, "=" padding, one line, zero-terminated)
// of a DER ContentInfo of type SignedData with the message as content, the
// certificate and one SignerInfo with the raw signature, without
// authenticated attributes. outLen: the buffer's capacity in (the text and
// its terminating zero must fit), the text's length out.
// 0; NoMemory; CryptoFailed for anything the encoder or Base64 refuses,
// also for a kind, certificate, signature or message that gives no signer
// or no content.
std::uint32_t PKCS7Encode(const std::uint8_t* cert, std::uint32_t certLen, int kind, const std::uint8_t* message,
                          std::uint32_t messageLen, const std::uint8_t* signature, std::uint32_t signatureLen, char* out,
                          std::uint32_t* outLen);
