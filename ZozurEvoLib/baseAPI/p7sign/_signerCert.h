#pragma once

#include <cstdint>
#include <vector>

// A signer's certificate and the issuer-and-serial body that names it in the
// SignerInfo: the certificate's raw issuer Name, 02, the serial's length as
// one byte, the serial's bytes.
class _signerCert {
public:
    // Copies the certificate and computes its issuer-and-serial body: 0, or
    // BadCertificate (nothing kept) for none or one that does not parse.
    std::int32_t SetCert(const std::uint8_t* cert, std::uint32_t len);
    // Copies the issuer-and-serial body; its length, or 0 when it does not fit.
    std::uint32_t GetID(std::uint8_t* out, std::uint32_t capacity) const;

    bool hasCert() const { return !cert_.empty(); }
    const std::vector<std::uint8_t>& cert() const { return cert_; }
    const std::vector<std::uint8_t>& id() const { return id_; }

    // The certificate as stored, within room: the bytes written or NoRoom.
    std::int32_t _Encode(std::uint8_t* out, std::uint32_t room) const;

private:
    std::int32_t getID();

    std::vector<std::uint8_t> cert_;
    std::vector<std::uint8_t> id_;
};
