#ifndef KRQ_DIGEST_H
#define KRQ_DIGEST_H

/* MD5 (RFC 1321) and SHA-1 (FIPS 180-1) over libcrypto. A context starts
 * zero-filled (or after a Final that wrote its digest) and must be ended by a
 * Final with an output or by KRQ_*_Clear. Every call returns 0 or a KRQ_ code. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    void* evp;
} KRQ_MD5_CTX;

typedef struct {
    void* evp;
} KRQ_SHA1_CTX;

int KRQ_MD5_Init(KRQ_MD5_CTX* ctx);
int KRQ_MD5_Update(KRQ_MD5_CTX* ctx, const uint8_t* data, uint32_t count);
/* Sets *outLen to 16; with an output writes the digest and clears the context,
 * without one leaves the context as it is. */
int KRQ_MD5_Final(KRQ_MD5_CTX* ctx, uint8_t* out, uint32_t* outLen);
void KRQ_MD5_Clear(KRQ_MD5_CTX* ctx);

int KRQ_SHA1_Init(KRQ_SHA1_CTX* ctx);
int KRQ_SHA1_Update(KRQ_SHA1_CTX* ctx, const uint8_t* data, uint32_t count);
int KRQ_SHA1_Final(KRQ_SHA1_CTX* ctx, uint8_t* out, uint32_t* outLen);
void KRQ_SHA1_Clear(KRQ_SHA1_CTX* ctx);

#ifdef __cplusplus
}
#endif

#endif
