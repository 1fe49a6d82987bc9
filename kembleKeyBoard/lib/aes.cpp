/*
 * Prepares AES key schedules and runs single blocks through mbed TLS. aes_set_key() must succeed
 * for a direction before aes_encrypt() or aes_decrypt() will work in it; the direction bits in the
 * context carry that state between the calls.
 */
#include "kembleKeyBoard/lib/aes.h"

#include "kembleKeyBoard/lib/KRQ_Base.h"

extern "C" {

int aes_set_key(const uint8_t* key, uint32_t keyLength, int direction, aes_ctx* ctx)
{
    if (!ctx)
        return 0;
    // Answered before the clear below, so asking leaves the schedule intact: 8 recorded key words
    // give 32. The context must already have been set or cleared.
    if (keyLength == 0)
        return static_cast<int>(ctx->key_words * 4);
    // The old schedule goes first, so a refused key cannot leave the previous one in use.
    aes_clear(ctx);
    if (!key || (direction & AES_DIR_BOTH) == 0 || (keyLength != 16 && keyLength != 24 && keyLength != 32))
        return 0;
    const unsigned int bits = keyLength * 8;
    if ((direction & AES_DIR_ENCRYPT) && mbedtls_aes_setkey_enc(&ctx->encrypt_keys, key, bits) != 0) {
        aes_clear(ctx);
        return 0;
    }
    if ((direction & AES_DIR_DECRYPT) && mbedtls_aes_setkey_dec(&ctx->decrypt_keys, key, bits) != 0) {
        aes_clear(ctx);
        return 0;
    }
    ctx->key_words = keyLength / 4;
    // A 16-byte key has 4 words and 10 rounds, a 32-byte key 8 words and 14 rounds.
    ctx->rounds = ctx->key_words + 6;
    ctx->direction = static_cast<uint32_t>(direction & AES_DIR_BOTH);
    return 1;
}

int aes_encrypt(const uint8_t in[16], uint8_t out[16], const aes_ctx* ctx)
{
    if (!ctx || !in || !out || !(ctx->direction & AES_DIR_ENCRYPT))
        return 0;
    // mbed TLS takes the context as mutable but does not change it for a block.
    auto* keys = const_cast<mbedtls_aes_context*>(&ctx->encrypt_keys);
    return mbedtls_aes_crypt_ecb(keys, MBEDTLS_AES_ENCRYPT, in, out) == 0 ? 1 : 0;
}

int aes_decrypt(const uint8_t in[16], uint8_t out[16], const aes_ctx* ctx)
{
    if (!ctx || !in || !out || !(ctx->direction & AES_DIR_DECRYPT))
        return 0;
    auto* keys = const_cast<mbedtls_aes_context*>(&ctx->decrypt_keys);
    return mbedtls_aes_crypt_ecb(keys, MBEDTLS_AES_DECRYPT, in, out) == 0 ? 1 : 0;
}

void aes_clear(aes_ctx* ctx)
{
    if (!ctx)
        return;
    KRQ_wipe(ctx, sizeof *ctx);
    // The wipe covers the mbed TLS contexts as well, so they are initialised again before a key
    // can be set in them.
    mbedtls_aes_init(&ctx->encrypt_keys);
    mbedtls_aes_init(&ctx->decrypt_keys);
}

}  // extern "C"
