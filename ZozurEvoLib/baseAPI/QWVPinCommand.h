#pragma once

// PIN verification and change: the PIN-information batch (state, the key's
// PIN-encryption public key, a fresh challenge), the masked PIN in a
// PKCS #1-style block under that key, VERIFY / CHANGE REFERENCE DATA.

#include <cstdint>

class QWVRsaPublicKey;

inline constexpr std::uint32_t QWV_PIN_BLOCK = 128;
inline constexpr std::uint32_t QWV_CHALLENGE_SIZE = 8;

// blobLen and challengeLen: capacity in, length out.
std::uint32_t PINInfoInit(std::uint8_t* tries, std::uint8_t* blob, std::uint32_t* blobLen, std::uint8_t* challenge,
                          std::uint32_t* challengeLen);
// With the display-orientation query when withOrientation is set; 15 when
// that command cannot be added.
std::uint32_t PINInfoInit(std::uint8_t* tries, std::uint8_t* orientation, std::uint8_t* blob, std::uint32_t* blobLen,
                          std::uint8_t* challenge, std::uint32_t* challengeLen, bool withOrientation);

// 1 when the blob holds a valid public key (loaded into key), 0 otherwise.
int MakeAuthKey(QWVRsaPublicKey& key, const std::uint8_t* blob, std::uint32_t blobLen);

// The enciphered 128-byte PIN block. 0; 8 for an unusable blob, a key other
// than 1,024 bits or a challenge other than 8 bytes; BadArgument for a text
// that does not fit; CryptoFailed when the RSA operation fails.
std::uint32_t XuShiPwd(const std::uint8_t* text, std::uint32_t textLen, std::uint8_t* out, std::uint32_t* outLen,
                       const std::uint8_t* challenge, std::uint32_t challengeLen, const std::uint8_t* blob,
                       std::uint32_t blobLen);

std::uint32_t VerifyPIN(const std::uint8_t* pin, std::uint32_t pinLen, const std::uint8_t* blob, std::uint32_t blobLen,
                        const std::uint8_t* challenge, std::uint32_t challengeLen);

std::uint32_t cmdChangeUserPIN(const std::uint8_t* oldPin, std::uint32_t oldLen, const std::uint8_t* newPin,
                               std::uint32_t newLen, const std::uint8_t* challenge, std::uint32_t challengeLen,
                               const std::uint8_t* blob, std::uint32_t blobLen);

std::uint32_t ChangePIN(const std::uint8_t* oldPin, std::uint32_t oldLen, const std::uint8_t* newPin,
                        std::uint32_t newLen, const std::uint8_t* blob, std::uint32_t blobLen,
                        const std::uint8_t* challenge, std::uint32_t challengeLen);
