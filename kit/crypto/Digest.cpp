/*
 * Hashes one buffer in a single pass of init, update and final, with the digest picked by the
 * algorithm. The context is owned by a smart pointer, so each early return frees it.
 */
#include "kit/crypto/Digest.h"

#include <openssl/evp.h>

#include <memory>

namespace kit::crypto {

std::optional<QByteArray> Digest::hash(Algorithm algorithm, QByteArrayView data)
{
    const EVP_MD* md = nullptr;
    switch (algorithm) {
    case Algorithm::Md5: md = EVP_md5(); break;
    case Algorithm::Sha1: md = EVP_sha1(); break;
    case Algorithm::Sha256: md = EVP_sha256(); break;
    }
    if (!md)
        return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx)
        return std::nullopt;
    // Large enough for the longest digest; the final call reports the real length, such as 16 for
    // MD5.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int outLength = 0;
    if (EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1
        || EVP_DigestUpdate(ctx.get(), data.data(), static_cast<size_t>(data.size())) != 1
        || EVP_DigestFinal_ex(ctx.get(), out, &outLength) != 1)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(outLength));
}

}  // namespace kit::crypto
