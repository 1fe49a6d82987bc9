#ifndef KRQ_BASE_H
#define KRQ_BASE_H

/* Support functions of the keyboard's cipher core: result codes, memory,
 * byte order, Base64, the packed clock and the random source. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of the core. 0 is success; negative codes are the core's own
 * failures; the two positive codes come from the RSA operation. */
enum {
    KRQ_OK = 0,
    KRQ_ERR_MOUSE_WORD = -1002,
    KRQ_ERR_REGISTER_WORD = -1003,
    KRQ_ERR_PROCESSOR_WORD = -1004,
    KRQ_ERR_HASH_SIZE = -1005,
    KRQ_ERR_BLOCK = -1006,          /* AES block refused, or cipher result too long */
    KRQ_ERR_KEY_SIZE = -1008,       /* RSA key under 508 bits, or no key for the index */
    KRQ_ERR_ARGUMENT = -1009,       /* missing pointer or zero length */
    KRQ_ERR_CRYPTO = -1010,         /* the crypto library or the random source failed */
    KRQ_ERR_BUFFER_SIZE = -1011,    /* the caller's output buffer is too small */
    KRQ_ERR_MEMORY = -1012,
    KRQ_ERR_NOT_READY = -1013,      /* the context holds no key (its generation failed) */
    KRQ_ERR_LENGTH = -1014,         /* disturb length above 65535 */
    KRQ_ERR_DERIVE = -1016,
    KRQ_ERR_SETTING = -1017,        /* a setting of the core is missing or out of range */
    KRQ_RSA_ERR_DATA = 1025,        /* padded block not below the modulus */
    KRQ_RSA_ERR_LEN = 1030          /* data longer than the modulus length less 11 */
};

void* KRQ_memset(void* buffer, int value, uint32_t count);
void* KRQ_memcpy(void* destination, const void* source, uint32_t count);
/* count + 1 zeroed bytes; NULL when refused. */
void* KRQ_malloc(uint32_t count);
void KRQ_free(void* buffer);
/* Overwrites secrets in a way the compiler keeps. */
void KRQ_wipe(void* buffer, size_t count);

/* ((year - 2000) << 26) + (month << 22) + (day << 17) + (hour << 12) + (minute << 6) + second, mod 2^32. */
uint32_t KRQ_pack_time(int year, int month, int day, int hour, int minute, int second);
/* The current local time (device time zone, run-loop clock) packed; also stored in *out when given. */
uint32_t KRQ_time(uint32_t* out);
void KRQ_log(const char* text, int value);

void EncodeLH(uint8_t* out, const uint32_t* in, uint32_t byteCount);
void EncodeHL(uint8_t* out, const uint32_t* in, uint32_t byteCount);
void DecodeLH(uint32_t* out, const uint8_t* in, uint32_t byteCount);
void DecodeHL(uint32_t* out, const uint8_t* in, uint32_t byteCount);

/* Characters Base64Encode writes for count bytes, without the terminating zero. */
uint32_t KRQ_Base64Size(uint32_t count);
/* Standard alphabet, "=" padding, no line breaks, terminating zero. outSize
 * is the room of out; KRQ_ERR_BUFFER_SIZE when it cannot hold the text and its zero. */
int Base64Encode(const uint8_t* in, uint32_t count, char* out, uint32_t outSize, uint32_t* outLen);
char GetB64Char(int index);

/* Bytes from the CSPRNG; KRQ_ERR_CRYPTO when it fails. */
int KRQ_random_bytes(uint8_t* out, uint32_t count);
/* An unbiased draw in [0, bound); KRQ_ERR_ARGUMENT for bound 0. */
int KRQ_random_below(uint32_t bound, uint32_t* out);

#ifdef __cplusplus
}
#endif

#endif
