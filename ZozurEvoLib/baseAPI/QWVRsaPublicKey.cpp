/*
 * Holds an RSA public key in an mbed TLS context kept out of the header. load must succeed first;
 * until then size gives 0 and publicRaw an error.
 */
#include "ZozurEvoLib/baseAPI/QWVRsaPublicKey.h"

#include <mbedtls/rsa.h>

struct QWVRsaPublicKey::Context {
    mbedtls_rsa_context rsa;
    Context() { mbedtls_rsa_init(&rsa, MBEDTLS_RSA_PKCS_V15, 0); }
    ~Context() { mbedtls_rsa_free(&rsa); }
};

QWVRsaPublicKey::QWVRsaPublicKey() : ctx_(std::make_unique<Context>()) {}

QWVRsaPublicKey::~QWVRsaPublicKey() = default;

bool QWVRsaPublicKey::load(const std::uint8_t* modulus, std::uint32_t modulusLen, const std::uint8_t* exponent,
                           std::uint32_t exponentLen)
{
    // A new context for each load keeps parts of an earlier key from mixing with this one, and a
    // failed load leaves no usable key.
    ctx_ = std::make_unique<Context>();
    loaded_ = false;
    if (!modulus || !exponent || modulusLen == 0 || exponentLen == 0 || modulusLen > 1024 || exponentLen > 64)
        return false;
    if (mbedtls_rsa_import_raw(&ctx_->rsa, modulus, modulusLen, nullptr, 0, nullptr, 0, nullptr, 0, exponent,
                               exponentLen)
        != 0)
        return false;
    if (mbedtls_rsa_complete(&ctx_->rsa) != 0 || mbedtls_rsa_check_pubkey(&ctx_->rsa) != 0)
        return false;
    loaded_ = true;
    return true;
}

std::uint32_t QWVRsaPublicKey::size() const
{
    return loaded_ ? static_cast<std::uint32_t>(mbedtls_rsa_get_len(&ctx_->rsa)) : 0;
}

int QWVRsaPublicKey::publicRaw(const std::uint8_t* in, std::uint8_t* out) const
{
    if (!loaded_)
        return MBEDTLS_ERR_RSA_BAD_INPUT_DATA;
    // The library refuses an input that is not numerically below the modulus.
    return mbedtls_rsa_public(&ctx_->rsa, in, out);
}
