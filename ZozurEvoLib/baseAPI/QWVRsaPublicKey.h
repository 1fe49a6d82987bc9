#pragma once

#include <cstdint>
#include <memory>

// An RSA public key for the raw public operation (mbed TLS): the maker key
// that unwraps session keys, and the key's PIN-encryption key.
class QWVRsaPublicKey {
public:
    QWVRsaPublicKey();
    ~QWVRsaPublicKey();
    QWVRsaPublicKey(const QWVRsaPublicKey&) = delete;
    QWVRsaPublicKey& operator=(const QWVRsaPublicKey&) = delete;

    // Big-endian modulus and exponent; true when they form a valid public key.
    bool load(const std::uint8_t* modulus, std::uint32_t modulusLen, const std::uint8_t* exponent,
              std::uint32_t exponentLen);
    // The modulus length in bytes (0 before a successful load).
    std::uint32_t size() const;
    // out = in^e mod n over exactly size() bytes; 0 or the library's error.
    int publicRaw(const std::uint8_t* in, std::uint8_t* out) const;

private:
    struct Context;
    std::unique_ptr<Context> ctx_;
    bool loaded_ = false;
};
