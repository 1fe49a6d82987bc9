#ifndef KRQ_GENLIB_H
#define KRQ_GENLIB_H

/* The keyboard core's stateless cipher primitives. Every function returns a
 * KRQ_ code; with no output buffer it only writes the size it needs (after
 * the same argument checks) and returns 0. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Largest modulus the key record holds: 2048 bits. */
#define KRQ_MAX_RSA_MODULUS_LEN 256

/* Modulus bits, then modulus and public exponent as big-endian numbers
 * right-aligned in their fields; every other byte zero. */
typedef struct {
    uint32_t bits;
    uint8_t modulus[KRQ_MAX_RSA_MODULUS_LEN];
    uint8_t exponent[KRQ_MAX_RSA_MODULUS_LEN];
} KRQ_RSA_PUBLIC_KEY;

/* MD5 (16 bytes) and SHA-1 (20 bytes). */
int Hash1(const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* outLen);
int Hash2(const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* outLen);

/* DES-EDE3-CBC under the key repeated to 24 bytes, with the configured IV
 * (setting "keyboard.des3Iv"). Only a partial last block is filled, with the
 * byte 8 - (length mod 8); the size query answers (length / 8 + 1) * 8. */
int Encrypt1(const uint8_t* data, uint32_t length, const uint8_t* key, uint32_t keyLength, uint8_t* out,
             uint32_t* outLen);
/* AES-256 under the key repeated to 32 bytes, each 16-byte block on its own;
 * the same fill rule with 16; the size query answers (length / 16 + 1) * 16. */
int Encrypt2(const uint8_t* data, uint32_t length, const uint8_t* key, uint32_t keyLength, uint8_t* out,
             uint32_t* outLen);
/* The inverse of Encrypt2: removes a fill of v < 16 bytes of value v. The
 * length must be a multiple of 16 (KRQ_ERR_ARGUMENT otherwise). */
int Decrypt2(const uint8_t* data, uint32_t length, const uint8_t* key, uint32_t keyLength, uint8_t* out,
             uint32_t* outLen);

/* RSA PKCS #1 v1.5 (block type 2) encryption. With no key record, the built-in
 * key of the customer index (0 to 5). Output: the modulus length in bytes. */
int PKIEncrypt(const uint8_t* data, uint32_t length, const KRQ_RSA_PUBLIC_KEY* key, uint8_t* out,
               uint32_t* outLen, int customerIndex);
/* Fills the record with the built-in key of index 0 to 5 and answers its
 * result; any other index leaves the record as it was and answers 0. */
int getPubkeyComponentByCustomerID(KRQ_RSA_PUBLIC_KEY* key, int customerIndex);

typedef int (*KRQ_HashFunction)(const uint8_t*, uint32_t, uint8_t*, uint32_t*);
typedef int (*KRQ_EncryptFunction)(const uint8_t*, uint32_t, const uint8_t*, uint32_t, uint8_t*, uint32_t*);
/* Pair 0: MD5 with triple DES; pair 1: SHA-1 with AES-256. */
extern const KRQ_HashFunction hashFunc[2];
extern const KRQ_EncryptFunction encryptFunc[2];

#ifdef __cplusplus
}
#endif

#endif
