#pragma once

// What the key knows about itself: identity, state, token information with
// the directory of the key-data areas, the certificate and the key pair that
// belongs to it.

#include <cstdint>

inline constexpr std::uint32_t QWV_TOKEN_INFO_SIZE = 1024;
inline constexpr std::uint32_t QWV_TOKEN_SETTINGS = 114;  // the directory starts here
inline constexpr std::uint32_t QWV_DIRECTORY_ENTRIES = 60;
inline constexpr std::uint32_t QWV_AREA_BUFFER = 22500;
inline constexpr std::uint32_t QWV_CERT_CAPACITY = 3072;
inline constexpr std::uint32_t QWV_MODULUS_CAPACITY = 512;
inline constexpr std::uint32_t QWV_BLOB_CAPACITY = 1024;
inline constexpr std::uint32_t QWV_MAX_KEY_PAIRS = 8;
inline constexpr std::uint32_t QWV_FIRST_READ = 460;
inline constexpr std::uint32_t QWV_READ_PIECE = 492;

// Process-wide tables, rebuilt by ReadPublicInfo (worker threads, one call at a time).
extern std::uint8_t g_pbTokenInfo[QWV_TOKEN_INFO_SIZE];
extern std::uint32_t g_dwTokenInfoSize;
extern std::uint8_t g_pbCertInfo[QWV_CERT_CAPACITY];
extern std::uint32_t g_dwCertInfoSize;
extern std::uint8_t certModulus[QWV_MODULUS_CAPACITY];
extern std::uint32_t ulCertModulusLen;
extern std::uint8_t g_pbPubkeyInfo[QWV_MAX_KEY_PAIRS][QWV_BLOB_CAPACITY];
extern std::uint32_t g_dwPubKeyInfoSize[QWV_MAX_KEY_PAIRS];
extern std::uint8_t g_bPubKeyIndex[QWV_MAX_KEY_PAIRS];
extern std::uint32_t pubKeyCount;
extern std::uint8_t g_bSignPubKeyIndex;
extern const std::uint8_t HN_RSA_KeyID[QWV_MAX_KEY_PAIRS];

// len: capacity in (at least 12), 12 out. 0, 1, 4, 5, 8, 10, or 0x60010000 + status.
std::uint32_t getDeviceID_Multi(std::uint8_t* out, std::uint32_t* len);

// identity: at least 17 bytes. version may be null.
std::uint32_t SelectTokenInfo(std::uint8_t* identity, std::uint32_t* identityLen, std::uint32_t* version,
                              std::uint32_t* tokenInfoSize, bool pinLockTest);

std::uint32_t ReadTokenInfoEx(std::uint32_t size);

// Reads length bytes of a file from offset into dest (which holds length bytes).
std::uint32_t cmdReadBinary(std::uint16_t fileId, std::uint8_t* dest, std::uint32_t offset, std::uint32_t length,
                            bool selectFirst);

std::uint32_t ReadPubInfo();

// certLen and blobLen: capacity in, length out. tokenInfo may be null (then
// the key is asked).
std::uint32_t ReadPublicInfo(const std::uint8_t* tokenInfo, std::uint32_t tokenInfoSize, std::uint8_t* cert,
                             std::uint32_t* certLen, std::uint8_t* blob, std::uint32_t* blobLen,
                             std::uint8_t* keyReference, std::uint32_t* modulusLen);

void InvertBuffer(std::uint8_t* bytes, std::uint32_t len);
