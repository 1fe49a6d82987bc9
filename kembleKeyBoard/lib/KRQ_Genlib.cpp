/*
 * Hashes, encrypts and decrypts byte buffers and seals short blocks under an RSA public key, with
 * no state between calls except one cached cipher object. The symmetric functions stretch the
 * caller's key to the cipher's size, fill a partial last block, run the cipher and wipe their key
 * copy. PKIEncrypt takes a key record or fetches a built-in one, checks it and hands it to
 * OpenSSL. A caller asks for the size with a null output, then calls again and uses the length
 * from the second call.
 */
#include "kembleKeyBoard/lib/KRQ_Genlib.h"

#include "kembleKeyBoard/lib/KRQ_Base.h"
#include "kembleKeyBoard/lib/KRQ_Digest.h"
#include "kembleKeyBoard/lib/KRQ_PubKey.h"
#include "kembleKeyBoard/lib/KRQ_SecretBuffer.h"
#include "kembleKeyBoard/lib/aes.h"

#include "kit/core/Settings.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <memory>

namespace {

// Byte i of the cipher key is key byte (i mod key length).
void stretchKey(const uint8_t* key, uint32_t keyLength, uint8_t* out, uint32_t size)
{
    // The modulo needs a nonzero keyLength, which the three callers check first. A 16-byte key
    // stretched to 24 bytes reuses its bytes 0 to 7 as the last eight; a key longer than size
    // loses its tail.
    for (uint32_t i = 0; i < size; ++i)
        out[i] = key[i % keyLength];
}

// The data rounded up to the block size; only a partial last block is filled, with the byte block - (length mod block).
void fillBlocks(const uint8_t* data, uint32_t length, uint32_t block, KRQ_SecretBuffer& out)
{
    const auto fill = static_cast<uint8_t>(block - length % block);
    // The fill covers the whole buffer and the data is laid on top: 13 bytes in a 16-byte buffer
    // leave three bytes of value 3, while 16 bytes leave none.
    KRQ_memset(out.data(), fill, static_cast<uint32_t>(out.size()));
    KRQ_memcpy(out.data(), data, length);
}

// A whole multiple stays as it is: with block 8, 13 gives 16 and 16 gives 16. The sum must not
// wrap, which Encrypt1 ensures by its length limit.
uint32_t roundUp(uint32_t length, uint32_t block)
{
    return (length + block - 1) / block * block;
}

// Fetched on the first call and kept for the life of the process. A failed fetch is kept too, as
// null, and Encrypt1 then answers KRQ_ERR_CRYPTO.
const EVP_CIPHER* des3Cbc()
{
    static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "DES-EDE3-CBC", nullptr);
    return cipher;
}

// These deleters let unique_ptr own the OpenSSL objects, so an early return frees whatever was
// built so far.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct BnFree {
    void operator()(BIGNUM* b) const { BN_free(b); }
};
struct ParamBldFree {
    void operator()(OSSL_PARAM_BLD* b) const { OSSL_PARAM_BLD_free(b); }
};
struct ParamFree {
    void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};

// The parameter builder refers to n and e until OSSL_PARAM_BLD_to_param has run, so both must
// outlive that call. Null means that a step failed.
std::unique_ptr<EVP_PKEY, PkeyFree> publicKeyOf(const KRQ_RSA_PUBLIC_KEY& key)
{
    std::unique_ptr<BIGNUM, BnFree> n(BN_bin2bn(key.modulus, KRQ_MAX_RSA_MODULUS_LEN, nullptr));
    std::unique_ptr<BIGNUM, BnFree> e(BN_bin2bn(key.exponent, KRQ_MAX_RSA_MODULUS_LEN, nullptr));
    std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> bld(OSSL_PARAM_BLD_new());
    if (!n || !e || !bld || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get())
        || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get()))
        return nullptr;
    std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(bld.get()));
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* pkey = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1
        || EVP_PKEY_fromdata(ctx.get(), &pkey, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return nullptr;
    return std::unique_ptr<EVP_PKEY, PkeyFree>(pkey);
}

// Counts from the highest set bit: with 0x80 at index 128 as the first nonzero byte, 127 bytes
// follow and the result is 127 * 8 + 8 = 1024. A zero modulus gives 0.
uint32_t modulusBits(const KRQ_RSA_PUBLIC_KEY& key)
{
    for (uint32_t i = 0; i < KRQ_MAX_RSA_MODULUS_LEN; ++i) {
        if (key.modulus[i]) {
            uint32_t bits = (KRQ_MAX_RSA_MODULUS_LEN - i - 1) * 8;
            for (uint8_t v = key.modulus[i]; v; v >>= 1)
                ++bits;
            return bits;
        }
    }
    return 0;
}

// One digest's calls, so that both hashes share the one-shot sequence.
template <typename Ctx>
struct DigestCalls {
    int (*init)(Ctx*);
    int (*update)(Ctx*, const uint8_t*, uint32_t);
    int (*final)(Ctx*, uint8_t*, uint32_t*);
    void (*clear)(Ctx*);
    uint32_t size;
};

// A null `out` asks only for the digest's size.
template <typename Ctx>
int hashWith(const DigestCalls<Ctx>& calls, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* outLen)
{
    if (!data || length == 0 || !outLen)
        return KRQ_ERR_ARGUMENT;
    if (!out) {
        *outLen = calls.size;
        return KRQ_OK;
    }
    Ctx ctx = {nullptr};
    int rc = calls.init(&ctx);
    // Each step runs only if the one before succeeded, but the clear call is reached either way,
    // so no hash state outlives a failure.
    if (rc == KRQ_OK)
        rc = calls.update(&ctx, data, length);
    if (rc == KRQ_OK)
        rc = calls.final(&ctx, out, outLen);
    calls.clear(&ctx);
    return rc;
}

}  // namespace

extern "C" {

// Both arrays must keep the same order, since one index selects a hash and its cipher. The
// header's extern declaration gives these const arrays external linkage.
const KRQ_HashFunction hashFunc[2] = {Hash1, Hash2};
const KRQ_EncryptFunction encryptFunc[2] = {Encrypt1, Encrypt2};

int Hash1(const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* outLen)
{
    static constexpr DigestCalls<KRQ_MD5_CTX> md5{KRQ_MD5_Init, KRQ_MD5_Update, KRQ_MD5_Final, KRQ_MD5_Clear, 16};
    return hashWith(md5, data, length, out, outLen);
}

int Hash2(const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* outLen)
{
    static constexpr DigestCalls<KRQ_SHA1_CTX> sha1{KRQ_SHA1_Init, KRQ_SHA1_Update, KRQ_SHA1_Final, KRQ_SHA1_Clear,
                                                    20};
    return hashWith(sha1, data, length, out, outLen);
}

int Encrypt1(const uint8_t* data, uint32_t length, const uint8_t* key, uint32_t keyLength, uint8_t* out,
             uint32_t* outLen)
{
    if (!data || length == 0 || !key || keyLength == 0 || !outLen)
        return KRQ_ERR_ARGUMENT;
    if (length > UINT32_MAX - 16)
        return KRQ_ERR_ARGUMENT;
    // An upper bound: 16 bytes of data ask for 24, but the encryption writes and reports 16.
    if (!out) {
        *outLen = (length / 8 + 1) * 8;
        return KRQ_OK;
    }
    const QByteArray iv = kit::core::Settings::shared().bytes(QStringLiteral("keyboard.des3Iv"));
    if (iv.size() != 8 || !des3Cbc())
        return KRQ_ERR_CRYPTO;
    uint8_t cipherKey[24];
    stretchKey(key, keyLength, cipherKey, sizeof cipherKey);
    const uint32_t total = roundUp(length, 8);
    KRQ_SecretBuffer blocks(total);
    fillBlocks(data, length, 8, blocks);

    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    int written = 0;
    // The blocks are already filled, so OpenSSL's own padding is switched off; EVP_EncryptUpdate
    // then emits every whole block itself and no final call is needed.
    const bool ok = ctx
                    && EVP_EncryptInit_ex(ctx.get(), des3Cbc(), nullptr, cipherKey,
                                          reinterpret_cast<const unsigned char*>(iv.constData())) == 1
                    && EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1
                    && EVP_EncryptUpdate(ctx.get(), out, &written, blocks.data(), static_cast<int>(total)) == 1
                    && static_cast<uint32_t>(written) == total;
    KRQ_wipe(cipherKey, sizeof cipherKey);
    if (!ok)
        return KRQ_ERR_CRYPTO;
    *outLen = total;
    return KRQ_OK;
}

int Encrypt2(const uint8_t* data, uint32_t length, const uint8_t* key, uint32_t keyLength, uint8_t* out,
             uint32_t* outLen)
{
    if (!data || length == 0 || !key || keyLength == 0 || !outLen)
        return KRQ_ERR_ARGUMENT;
    // Keeps the loop's offset from wrapping past zero, which would leave it below length again.
    if (length > UINT32_MAX - 32)
        return KRQ_ERR_ARGUMENT;
    if (!out) {
        *outLen = (length / 16 + 1) * 16;
        return KRQ_OK;
    }
    uint8_t cipherKey[32];
    stretchKey(key, keyLength, cipherKey, sizeof cipherKey);
    aes_ctx schedule;
    const int ready = aes_set_key(cipherKey, sizeof cipherKey, AES_DIR_ENCRYPT, &schedule);
    KRQ_wipe(cipherKey, sizeof cipherKey);
    if (ready != 1) {
        aes_clear(&schedule);
        return KRQ_ERR_BLOCK;
    }
    uint32_t offset = 0;
    int rc = KRQ_OK;
    for (; offset < length; offset += 16) {
        uint8_t block[16];
        const uint32_t take = length - offset < 16 ? length - offset : 16;
        // The fill value comes from the total length, and in a full block the copy overwrites all
        // of it. For 21 bytes the second block holds 5 data bytes and eleven bytes of value 11.
        KRQ_memset(block, 16 - static_cast<int>(length % 16), sizeof block);
        KRQ_memcpy(block, data + offset, take);
        const int ok = aes_encrypt(block, out + offset, &schedule);
        KRQ_wipe(block, sizeof block);
        if (ok != 1) {
            rc = KRQ_ERR_BLOCK;
            break;
        }
    }
    aes_clear(&schedule);
    // The offset now stands past the last block, at 32 for 21 bytes of data. On failure the
    // caller's length stays untouched, though earlier blocks may already be in out.
    if (rc == KRQ_OK)
        *outLen = offset;
    return rc;
}

int Decrypt2(const uint8_t* data, uint32_t length, const uint8_t* key, uint32_t keyLength, uint8_t* out,
             uint32_t* outLen)
{
    if (!data || length == 0 || !key || keyLength == 0 || !outLen)
        return KRQ_ERR_ARGUMENT;
    if (!out) {
        *outLen = length;
        return KRQ_OK;
    }
    if (length % 16 != 0)
        return KRQ_ERR_ARGUMENT;
    uint8_t cipherKey[32];
    stretchKey(key, keyLength, cipherKey, sizeof cipherKey);
    aes_ctx schedule;
    const int ready = aes_set_key(cipherKey, sizeof cipherKey, AES_DIR_DECRYPT, &schedule);
    KRQ_wipe(cipherKey, sizeof cipherKey);
    if (ready != 1) {
        aes_clear(&schedule);
        return KRQ_ERR_BLOCK;
    }
    for (uint32_t offset = 0; offset < length; offset += 16) {
        if (aes_decrypt(data + offset, out + offset, &schedule) != 1) {
            aes_clear(&schedule);
            return KRQ_ERR_BLOCK;
        }
    }
    aes_clear(&schedule);
    uint32_t n = length;
    const uint8_t v = out[n - 1];
    // The length is at least 16 here, so n - v cannot wrap. The fill is cut only if the last v
    // bytes all equal v: 32 bytes ending in eleven 11s come back as 21. A mismatch is no error and
    // keeps the full length.
    if (v > 0 && v < 16) {
        bool filled = true;
        for (uint32_t i = n - v; i < n; ++i)
            filled = filled && out[i] == v;
        if (filled)
            n -= v;
    }
    *outLen = n;
    return KRQ_OK;
}

int getPubkeyComponentByCustomerID(KRQ_RSA_PUBLIC_KEY* key, int customerIndex)
{
    if (!key)
        return KRQ_ERR_ARGUMENT;
    switch (customerIndex) {
    case 0: return RsaPubkey0(key);
    case 1: return RsaPubkey1(key);
    case 2: return RsaPubkey2(key);
    case 3: return RsaPubkey3(key);
    case 4: return RsaPubkey4(key);
    case 5: return RsaPubkey5(key);
    default: return KRQ_OK;
    }
}

int PKIEncrypt(const uint8_t* data, uint32_t length, const KRQ_RSA_PUBLIC_KEY* key, uint8_t* out,
               uint32_t* outLen, int customerIndex)
{
    if (!data || length == 0 || !outLen)
        return KRQ_ERR_ARGUMENT;
    KRQ_RSA_PUBLIC_KEY fetched;
    if (!key) {
        // Zeroed because an index outside 0 to 5 leaves the record untouched and still answers
        // KRQ_OK; the zero bit count then fails the size check below.
        KRQ_memset(&fetched, 0, sizeof fetched);
        const int rc = getPubkeyComponentByCustomerID(&fetched, customerIndex);
        if (rc != KRQ_OK)
            return rc;
        key = &fetched;
    }
    if (key->bits < 508 || key->bits > 8 * KRQ_MAX_RSA_MODULUS_LEN)
        return KRQ_ERR_KEY_SIZE;
    // The minimum of 508 bits gives 64 bytes, so subtracting the 11 bytes of PKCS #1 v1.5 overhead
    // cannot wrap. A 1024-bit key gives 128 bytes and takes up to 117 bytes of data.
    const uint32_t modulusLength = (key->bits + 7) / 8;
    if (!out) {
        *outLen = modulusLength;
        return KRQ_OK;
    }
    if (length > modulusLength - 11)
        return KRQ_RSA_ERR_LEN;
    // A record whose modulus is shorter than its bit count cannot hold the padded block below the modulus.
    if (modulusBits(*key) != key->bits)
        return KRQ_RSA_ERR_DATA;
    auto pkey = publicKeyOf(*key);
    if (!pkey)
        return KRQ_ERR_CRYPTO;
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, pkey.get(), nullptr));
    size_t written = modulusLength;
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1
        || EVP_PKEY_encrypt(ctx.get(), out, &written, data, length) != 1 || written != modulusLength)
        return KRQ_ERR_CRYPTO;
    *outLen = modulusLength;
    return KRQ_OK;
}

}  // extern "C"
