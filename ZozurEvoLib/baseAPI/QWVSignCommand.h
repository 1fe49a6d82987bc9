#pragma once

// The signature: preparation and MSE, the message in chained pieces of at
// most 450 bytes, PSO, the confirmation on the key, the fetch.

#include "ZozurEvoLib/baseAPI/QWVPublicInfo.h"

#include <cstdint>

inline constexpr std::uint32_t QWV_SIGN_PIECE = 450;
inline constexpr int QWV_SIGN_KIND = 6;  // SHA-1 with RSA, the key's reference 12
inline constexpr std::uint32_t QWV_SIGNATURE_CAPACITY = 300;

// signatureLen: capacity in, length out.
std::uint32_t Sign(const _PUBLIC_INFO_ST* info, const std::uint8_t* message, std::uint32_t messageLen, int kind,
                   std::uint8_t* signature, std::uint32_t* signatureLen);
