#pragma once

#include "ZozurEvoLib/baseAPI/p7sign/_signerCert.h"

#include <cstdint>
#include <span>
#include <vector>

// One SignerInfo: version 1, issuer and serial of the signer's certificate,
// the digest algorithm, rsaEncryption and the raw signature. No
// authenticated attributes: the signature is over the content itself.
class _SignerInfo {
public:
    static constexpr std::uint32_t kVersion = 1;

    std::int32_t SetCert(const std::uint8_t* cert, std::uint32_t len) { return cert_.SetCert(cert, len); }
    const _signerCert& cert() const { return cert_; }

    // Index 1..6 of the digest table: stores its bit value and answers the
    // index; any other index answers 0 and changes nothing.
    int SetDigestAlgo(int index);
    std::uint32_t GetDigestAlgo() const { return digestBit_; }

    // 0, NoData for none, NoMemoryForData.
    std::int32_t SetSigned(const std::uint8_t* signature, std::uint32_t len);

    // The length of the SignerInfo's content, or a status value.
    std::int32_t adjustLen(std::uint32_t room) const;
    // The whole SignerInfo: the bytes written, or a status value.
    std::int32_t _Encode(std::uint8_t* out, std::uint32_t room) const;

    // The AlgorithmIdentifier (NULL parameters) of a digest bit value; empty
    // for a value outside the table.
    static std::span<const std::uint8_t> digestIdentifier(std::uint32_t bit);
    static std::span<const std::uint8_t> signatureIdentifier();

private:
    _signerCert cert_;
    std::uint32_t digestBit_ = 0;
    std::vector<std::uint8_t> signature_;
};
