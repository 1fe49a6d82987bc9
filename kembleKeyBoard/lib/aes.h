#ifndef KRQ_AES_H
#define KRQ_AES_H

/* The AES block cipher (FIPS-197) for 128-, 192- and 256-bit keys, one block
 * at a time, over mbed TLS's raw block operation. The schedule lives on the
 * caller's stack; aes_clear wipes it. */

#include <stdint.h>

#include <mbedtls/aes.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { AES_DIR_ENCRYPT = 1, AES_DIR_DECRYPT = 2, AES_DIR_BOTH = 3 };

typedef struct {
    uint32_t key_words;  /* 4, 6 or 8 */
    uint32_t rounds;     /* 10, 12 or 14 */
    mbedtls_aes_context encrypt_keys;
    mbedtls_aes_context decrypt_keys;
    uint32_t direction;  /* bit 0: ready to encrypt, bit 1: ready to decrypt */
} aes_ctx;

/* 1 on success; 0 for a direction without either bit or another key length
 * (the direction mark is then cleared). A key length of 0 answers the key
 * length already recorded, in bytes. */
int aes_set_key(const uint8_t* key, uint32_t keyLength, int direction, aes_ctx* ctx);
/* 1, or 0 when the schedule is not prepared for that direction. */
int aes_encrypt(const uint8_t in[16], uint8_t out[16], const aes_ctx* ctx);
int aes_decrypt(const uint8_t in[16], uint8_t out[16], const aes_ctx* ctx);
void aes_clear(aes_ctx* ctx);

#ifdef __cplusplus
}
#endif

#endif
