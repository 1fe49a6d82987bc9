/*
 * Encrypts and decrypts whole buffers, with OpenSSL for AES and triple DES and mbed TLS for single
 * DES. Both public calls go through run(), which checks the key and IV lengths before either
 * library reads them through raw pointers, then picks the back end. Each back end hands out its
 * buffer only after its last step has succeeded. The fetched OpenSSL ciphers are the only state
 * kept between calls; contexts are made anew for each one.
 */
#include "kit/crypto/Cipher.h"

#include <mbedtls/des.h>
#include <openssl/evp.h>

#include <cstring>
#include <limits>
#include <memory>

namespace kit::crypto {

namespace {

bool isDes(Cipher::Algorithm a)
{
    return a == Cipher::Algorithm::DesCbc || a == Cipher::Algorithm::DesEcb;
}

// Fetched once: an implicit fetch on every call takes the provider store's
// locks each time.
const EVP_CIPHER* fetched(const char* name)
{
    return EVP_CIPHER_fetch(nullptr, name, nullptr);
}

// The first call fetches all four ciphers, whichever is asked for, and they stay for the life of
// the process. Initialisation of static locals is thread-safe. A fetch that fails leaves null,
// which runEvp() turns into none.
const EVP_CIPHER* evpCipher(Cipher::Algorithm a)
{
    static const EVP_CIPHER* aes128cbc = fetched("AES-128-CBC");
    static const EVP_CIPHER* aes256ecb = fetched("AES-256-ECB");
    static const EVP_CIPHER* des3cbc = fetched("DES-EDE3-CBC");
    static const EVP_CIPHER* des3ecb = fetched("DES-EDE3-ECB");
    switch (a) {
    case Cipher::Algorithm::Aes128Cbc: return aes128cbc;
    case Cipher::Algorithm::Aes256Ecb: return aes256ecb;
    case Cipher::Algorithm::TripleDesCbc: return des3cbc;
    case Cipher::Algorithm::TripleDesEcb: return des3ecb;
    case Cipher::Algorithm::DesCbc:
    case Cipher::Algorithm::DesEcb: break;
    }
    return nullptr;
}

std::optional<QByteArray> runEvp(Cipher::Algorithm algorithm, bool encrypt, QByteArrayView key,
                                 QByteArrayView iv, QByteArrayView data, Cipher::Padding padding)
{
    const EVP_CIPHER* cipher = evpCipher(algorithm);
    // EVP lengths are int, and the output can be a block longer than the input; the margin keeps
    // that sum in range too.
    if (!cipher || data.size() > std::numeric_limits<int>::max() - 64)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    if (!ctx)
        return std::nullopt;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.data());
    // The padding mode is a setting of an initialised context, so it is set after the key and IV.
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, v, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), padding == Cipher::Padding::Pkcs7 ? 1 : 0) != 1)
        return std::nullopt;
    // PKCS #7 adds a whole block to input that already fills its blocks: 16 bytes under AES become
    // 32.
    QByteArray out(data.size() + EVP_CIPHER_CTX_block_size(ctx.get()), Qt::Uninitialized);
    int written = 0;
    int tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // The final call writes what the update held back, and when decrypting with PKCS #7 it also
    // checks the padding. Until it succeeds the bytes in the buffer are not a valid result.
    if (EVP_CipherUpdate(ctx.get(), o, &written, reinterpret_cast<const unsigned char*>(data.data()),
                         static_cast<int>(data.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), o + written, &tail) != 1)
        return std::nullopt;
    out.truncate(written + tail);
    return out;
}

// Single DES is mbed TLS: OpenSSL 3 keeps it in the legacy provider. Keys are
// taken without parity checks, as the peers use them.
std::optional<QByteArray> runDes(Cipher::Algorithm algorithm, bool encrypt, QByteArrayView key,
                                 QByteArrayView iv, QByteArrayView data, Cipher::Padding padding)
{
    constexpr qsizetype block = 8;
    QByteArray input = data.toByteArray();
    if (encrypt && padding == Cipher::Padding::Pkcs7) {
        // The pad is 1 to 8 bytes, each holding the pad's length: 5 bytes of input get three bytes
        // of 3, and 8 bytes get eight bytes of 8, so that decryption always finds a pad to remove.
        const qsizetype pad = block - input.size() % block;
        input.append(QByteArray(pad, static_cast<char>(pad)));
    }
    // Padded decryption needs at least one block, because the pad's length is read from the last
    // output byte. With no padding, empty input is valid and gives empty output.
    if (input.size() % block != 0 || (!encrypt && padding == Cipher::Padding::Pkcs7 && input.isEmpty()))
        return std::nullopt;

    mbedtls_des_context ctx;
    mbedtls_des_init(&ctx);
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    // The ECB call below takes no mode, so there the key schedule alone decides the direction.
    int rc = encrypt ? mbedtls_des_setkey_enc(&ctx, k) : mbedtls_des_setkey_dec(&ctx, k);
    QByteArray out(input.size(), Qt::Uninitialized);
    auto* in = reinterpret_cast<const unsigned char*>(input.constData());
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const int mode = encrypt ? MBEDTLS_DES_ENCRYPT : MBEDTLS_DES_DECRYPT;
    if (rc == 0 && algorithm == Cipher::Algorithm::DesCbc) {
        // The CBC call overwrites its IV as it moves through the blocks, so it works on a copy of
        // the caller's bytes.
        unsigned char chain[block];
        std::memcpy(chain, iv.data(), block);
        rc = mbedtls_des_crypt_cbc(&ctx, mode, static_cast<size_t>(input.size()), chain, in, o);
    } else {
        for (qsizetype i = 0; rc == 0 && i < input.size(); i += block)
            rc = mbedtls_des_crypt_ecb(&ctx, in + i, o + i);
    }
    // Freed before the result is checked, so that success and failure both release the context.
    mbedtls_des_free(&ctx);
    if (rc != 0)
        return std::nullopt;

    if (!encrypt && padding == Cipher::Padding::Pkcs7) {
        // A last byte of 3 means that the last three bytes must all be 3; they are then cut off.
        // The range check keeps the loop below within the output, which holds at least one block
        // here.
        const auto pad = static_cast<unsigned char>(out.back());
        if (pad < 1 || pad > block)
            return std::nullopt;
        for (qsizetype i = out.size() - pad; i < out.size(); ++i)
            if (static_cast<unsigned char>(out[i]) != pad)
                return std::nullopt;
        out.truncate(out.size() - pad);
    }
    return out;
}

std::optional<QByteArray> run(Cipher::Algorithm algorithm, bool encrypt, QByteArrayView key,
                              QByteArrayView iv, QByteArrayView data, Cipher::Padding padding)
{
    // The match is exact both ways: an ECB call that brings an IV is refused, as is a CBC call
    // without one.
    if (key.size() != Cipher::keyLength(algorithm) || iv.size() != Cipher::ivLength(algorithm))
        return std::nullopt;
    if (isDes(algorithm))
        return runDes(algorithm, encrypt, key, iv, data, padding);
    return runEvp(algorithm, encrypt, key, iv, data, padding);
}

}  // namespace

std::optional<QByteArray> Cipher::encrypt(Algorithm algorithm, QByteArrayView key, QByteArrayView iv,
                                          QByteArrayView data, Padding padding)
{
    return run(algorithm, true, key, iv, data, padding);
}

std::optional<QByteArray> Cipher::decrypt(Algorithm algorithm, QByteArrayView key, QByteArrayView iv,
                                          QByteArrayView data, Padding padding)
{
    return run(algorithm, false, key, iv, data, padding);
}

// Triple DES takes three 8-byte DES keys in a row, hence 24.
qsizetype Cipher::keyLength(Algorithm algorithm)
{
    switch (algorithm) {
    case Algorithm::Aes128Cbc: return 16;
    case Algorithm::Aes256Ecb: return 32;
    case Algorithm::DesCbc:
    case Algorithm::DesEcb: return 8;
    case Algorithm::TripleDesCbc:
    case Algorithm::TripleDesEcb: return 24;
    }
    return 0;
}

qsizetype Cipher::ivLength(Algorithm algorithm)
{
    switch (algorithm) {
    case Algorithm::Aes128Cbc: return 16;
    case Algorithm::DesCbc:
    case Algorithm::TripleDesCbc: return 8;
    case Algorithm::Aes256Ecb:
    case Algorithm::DesEcb:
    case Algorithm::TripleDesEcb: return 0;
    }
    return 0;
}

qsizetype Cipher::blockSize(Algorithm algorithm)
{
    switch (algorithm) {
    case Algorithm::Aes128Cbc:
    case Algorithm::Aes256Ecb: return 16;
    default: return 8;
    }
}

QByteArray Cipher::fitted(QByteArrayView material, qsizetype length)
{
    if (length <= 0)
        return {};
    // first() must not be asked for more than the view holds, hence the minimum. "abc" fitted to 8
    // becomes those three bytes and five zeros, while longer material loses its tail.
    QByteArray out = material.first(qMin(material.size(), length)).toByteArray();
    if (out.size() < length)
        out.append(QByteArray(length - out.size(), '\0'));
    return out;
}

}  // namespace kit::crypto
