#pragma once

#include <QByteArray>

#include <memory>
#include <optional>

typedef struct evp_pkey_st EVP_PKEY;

namespace keysim {

// An RSA key pair held by the simulated key (maker key, PIN-encryption key,
// user key pairs). Every operation reports failure with an empty result.
class RsaKey {
public:
    RsaKey() = default;
    // Takes ownership of the key.
    explicit RsaKey(EVP_PKEY* key);

    static std::optional<RsaKey> generate(int bits);
    static std::optional<RsaKey> fromPem(const QByteArray& pem);

    bool isValid() const { return key_ != nullptr; }
    EVP_PKEY* handle() const { return key_.get(); }
    int sizeBytes() const;
    QByteArray modulus() const;   // big-endian, no leading zero
    QByteArray exponent() const;  // big-endian
    QByteArray privatePem() const;

    // m = c^d mod n over a block of exactly sizeBytes() bytes whose value is below n.
    std::optional<QByteArray> privateRaw(const QByteArray& block) const;
    // RSASSA-PKCS1-v1_5 with SHA-1 over the whole message.
    std::optional<QByteArray> signSha1(const QByteArray& message) const;

private:
    std::shared_ptr<EVP_PKEY> key_;
};

}  // namespace keysim
