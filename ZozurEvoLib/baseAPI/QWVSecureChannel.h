#pragma once

// The enciphered channel to the key:
//   [identification 03, session key 00 47 47 4B 80 under the maker's RSA key]
//   -> pad 80 00.. -> DES block i under K0 XOR C(i-1) -> transport
//   -> decipher the same way -> strict unpad -> 61xx / 6Cxx follow-ups.

#include <cstdint>

inline constexpr std::uint32_t QWV_MAX_COMMAND = 2047;       // enciphered: at most 2,048 bytes
inline constexpr std::uint32_t QWV_TRANSPORT_REPLY = 4096;
inline constexpr std::uint32_t QWV_MAX_CIPHER_REPLY = 3074;
inline constexpr std::uint32_t QWV_PLAIN_REPLY = 3076;
inline constexpr int QWV_FOLLOW_UP_LIMIT = 32;

// 0 with the deciphered reply (data and status word 9000 or 9001); otherwise
// a status word or a library status value. replyLen: capacity in, length out.
std::uint32_t im_SendToCOS(const std::uint8_t* command, std::uint32_t len, std::uint8_t* reply,
                           std::uint32_t* replyLen, int timeoutMs, bool batch);

// Fetches and unwraps a new session key (8 bytes).
std::uint32_t getSessionKey(std::uint8_t* sessionKey);

// Pads (80, then 00 to the block end; a whole block when aligned) into out,
// which holds len + 8 bytes; answers the padded length.
std::uint32_t QWVPadCommand(const std::uint8_t* in, std::uint32_t len, std::uint8_t* out);
// Strict unpadding: trailing 00 bytes (at most seven) and one 80 within the
// last block; the plain length, or -1 when the padding is not of that form.
long QWVUnpadReply(const std::uint8_t* in, std::uint32_t len);
// The chained single-DES cipher both ways (len a multiple of 8; in == out allowed).
bool QWVChainCipher(const std::uint8_t key[8], const std::uint8_t* in, std::uint8_t* out, std::uint32_t len,
                    bool encrypt);

// The channel holds a key and may encipher (tests).
bool QWVHasSessionKey();
