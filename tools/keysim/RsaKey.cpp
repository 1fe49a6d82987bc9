/*
 * Wraps an OpenSSL RSA key pair: makes or loads it, exports its parts, and does the raw private
 * operation and SHA-1 signatures. Copies of an RsaKey share one EVP_PKEY, which is freed with the
 * last of them. The OpenSSL contexts and buffers made inside a call are freed before it returns.
 */
#include "tools/keysim/RsaKey.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace keysim {

namespace {

// OpenSSL allocates the number because bn starts null, so it is freed here. BN_num_bytes counts
// only significant bytes: 65537 comes out as 01 00 01.
QByteArray bnBytes(const EVP_PKEY* key, const char* name)
{
    BIGNUM* bn = nullptr;
    if (!key || EVP_PKEY_get_bn_param(key, name, &bn) != 1)
        return {};
    QByteArray out(BN_num_bytes(bn), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(out.data()));
    BN_free(bn);
    return out;
}

}  // namespace

RsaKey::RsaKey(EVP_PKEY* key) : key_(key, EVP_PKEY_free) {}

std::optional<RsaKey> RsaKey::generate(int bits)
{
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr);
    if (!ctx)
        return std::nullopt;
    EVP_PKEY* key = nullptr;
    const bool ok = EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, bits) == 1
                    && EVP_PKEY_keygen(ctx, &key) == 1;
    EVP_PKEY_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    return RsaKey(key);
}

std::optional<RsaKey> RsaKey::fromPem(const QByteArray& pem)
{
    // This BIO reads the bytes in place without copying them, so pem must stay alive until
    // BIO_free.
    BIO* bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    if (!bio)
        return std::nullopt;
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key)
        return std::nullopt;
    // Other key types, such as an EC key, also load from a PEM private key. No RsaKey owns the key
    // yet, so it must be freed by hand.
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        return std::nullopt;
    }
    return RsaKey(key);
}

int RsaKey::sizeBytes() const
{
    return key_ ? EVP_PKEY_get_size(key_.get()) : 0;
}

QByteArray RsaKey::modulus() const
{
    return bnBytes(key_.get(), OSSL_PKEY_PARAM_RSA_N);
}

QByteArray RsaKey::exponent() const
{
    return bnBytes(key_.get(), OSSL_PKEY_PARAM_RSA_E);
}

QByteArray RsaKey::privatePem() const
{
    if (!key_)
        return {};
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio)
        return {};
    QByteArray out;
    if (PEM_write_bio_PrivateKey(bio, key_.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1) {
        char* data = nullptr;
        // data points into the BIO's own memory, so the bytes are copied before BIO_free. The null
        // cipher in the write call leaves the PEM unencrypted.
        const long len = BIO_get_mem_data(bio, &data);
        out = QByteArray(data, static_cast<int>(len));
    }
    BIO_free(bio);
    return out;
}

std::optional<QByteArray> RsaKey::privateRaw(const QByteArray& block) const
{
    if (!key_ || block.size() != sizeBytes())
        return std::nullopt;
    // Refuse values at or above the modulus instead of letting them wrap.
    const QByteArray n = modulus();
    // Both are big-endian and equally long, so comparing byte by byte compares the numbers; a
    // block equal to the modulus is refused too.
    if (n.size() == block.size() && QByteArray(block) >= n)
        return std::nullopt;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key_.get(), nullptr);
    if (!ctx)
        return std::nullopt;
    QByteArray out(sizeBytes(), '\0');
    size_t outLen = static_cast<size_t>(out.size());
    // RSA_NO_PADDING makes decryption the bare exponentiation, so the input must be a whole block
    // and no padding is checked or removed.
    const bool ok = EVP_PKEY_decrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING) == 1
                    && EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &outLen,
                                        reinterpret_cast<const unsigned char*>(block.constData()),
                                        static_cast<size_t>(block.size())) == 1;
    EVP_PKEY_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    out.resize(static_cast<int>(outLen));
    // Raw results are fixed-width: restore leading zero bytes.
    if (out.size() < sizeBytes())
        out.prepend(QByteArray(sizeBytes() - out.size(), '\0'));
    return out;
}

std::optional<QByteArray> RsaKey::signSha1(const QByteArray& message) const
{
    if (!key_)
        return std::nullopt;
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    if (!md)
        return std::nullopt;
    QByteArray out(sizeBytes(), '\0');
    size_t outLen = static_cast<size_t>(out.size());
    EVP_PKEY_CTX* pctx = nullptr;
    // pctx belongs to md and is freed with it. The padding has to be set after the init call,
    // which creates pctx, and before signing.
    bool ok = EVP_DigestSignInit(md, &pctx, EVP_sha1(), nullptr, key_.get()) == 1
              && EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1
              && EVP_DigestSign(md, reinterpret_cast<unsigned char*>(out.data()), &outLen,
                                reinterpret_cast<const unsigned char*>(message.constData()),
                                static_cast<size_t>(message.size())) == 1;
    EVP_MD_CTX_free(md);
    if (!ok)
        return std::nullopt;
    out.resize(static_cast<int>(outLen));
    return out;
}

}  // namespace keysim
