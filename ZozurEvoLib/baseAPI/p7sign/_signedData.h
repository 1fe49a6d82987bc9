#pragma once

#include "ZozurEvoLib/baseAPI/p7sign/_SignerInfo.h"

#include <cstdint>
#include <vector>

// A ContentInfo of type SignedData (version 1) carrying its content, each
// signer's certificate and one SignerInfo per signer, in DER. Each part
// computes its content's length within the room left, writes tag and length,
// then the content, and checks that it wrote what it computed.
class _signedData {
public:
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::size_t kMaxSigners = 8;

    // The new signer count, or a status value (nothing is added then).
    std::int32_t _AddSigner(const std::uint8_t* cert, std::uint32_t certLen, int digestIndex,
                            const std::uint8_t* signature, std::uint32_t signatureLen);
    // 0, NoData for none (the content's [0] then stays empty), NoMemoryForData.
    std::int32_t SetData(const std::uint8_t* content, std::uint32_t len);

    std::size_t signerCount() const { return signers_.size(); }

    // The whole ContentInfo: the bytes written, or a status value.
    std::int32_t _Encode(std::uint8_t* out, std::uint32_t room) const;

    // The parts, each as a whole TLV: the bytes written or a status value;
    // with out null they only answer the length.
    std::int32_t _EncodeSetDigests(std::uint8_t* out, std::uint32_t room) const;
    std::int32_t _EncodeData(std::uint8_t* out, std::uint32_t room) const;
    std::int32_t _EncodeSetCerts(std::uint8_t* out, std::uint32_t room) const;
    std::int32_t _EncodeSetSigner(std::uint8_t* out, std::uint32_t room) const;

private:
    std::vector<std::uint32_t> digestSet() const;

    std::vector<_SignerInfo> signers_;
    std::vector<std::uint8_t> content_;
};
