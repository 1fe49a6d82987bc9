#ifndef KRQ_ENCRYPTCTX_H
#define KRQ_ENCRYPTCTX_H

/* The keyboard record: an encryption context that mixes the typed characters
 * with disturb characters, and the two XML layers of the record
 *   <Data><Version>1.1</Version><CipherData>B64(AES(inner))</CipherData>
 *   <CipherSeed>B64(RSA(seed block))</CipherSeed></Data>
 * The 21-byte seed block (mouse, register and processor words, time stamp,
 * disturb type, disturb length; little-endian) fixes the disturb block and the
 * AES key, so whoever holds the RSA private key can read the record. */

#include <stdint.h>

#include "kembleKeyBoard/lib/KRQ_Genlib.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KRQ_DISTURB_LENGTH 8192
#define KRQ_DISTURB_TYPE 5
#define KRQ_SEED_BLOCK_LENGTH 21
/* Entries the context takes: marks_len = (input_len >> 3) + 1 must fit the 1024 mark bytes. */
#define KRQ_MAX_ENTRIES 8191

typedef struct encrypt_ctx {
    uint32_t input_len;
    uint8_t input[8192];
    uint8_t disturb[KRQ_DISTURB_LENGTH];
    int32_t disturb_pos;
    uint8_t marks[1024];
    uint8_t seed[256];
    uint8_t key[56];
    uint32_t marks_len;
    uint32_t seed_len;
    uint32_t key_len;
    /* Disturb entries before and after each typed character (1-7 and 1-2):
     * the settings "keyboard.disturbBefore" and "keyboard.disturbAfter", read
     * at every (re)initialisation. Fixed by the record format, not drawn. */
    uint32_t before_count;
    uint32_t after_count;
    /* Test seam: fixed environment words instead of fresh draws. */
    int pinned;
    uint32_t pinned_words[3];
    /* Result of the last generation (0 or a KRQ_ code). */
    int32_t last_error;
} encrypt_ctx;

/* A new context after init_enc_ctx; NULL when memory runs out or its first
 * generation fails. */
encrypt_ctx* init_encrypt_ctx(void);
/* Loads the key of customer index 0, clears the entries, reads the entry
 * pattern and generates a fresh disturb block, key and seed: 1, or 0 when
 * generation failed or a setting is refused (last_error says which; the
 * context then holds no key and yields no record). */
int init_enc_ctx(encrypt_ctx* ctx);
int reset_encrypt_ctx(encrypt_ctx* ctx);
/* Wipes and frees: 0 for NULL, else 1. */
int destroy_encrypt_ctx(encrypt_ctx* ctx);
/* Appends the before-count disturb entries, the character and the after-count
 * disturb entries: 1, or 0 (context unchanged) when the disturb block or the
 * entry room would run out or the context holds no key. */
int insert_data_to_encrypt_ctx(encrypt_ctx* ctx, uint8_t ch);
/* The record, without a terminating zero: 1 and its length; 0 (length 0) for
 * a context without entries; a negative KRQ_ code (length 0) on failure, e.g.
 * KRQ_ERR_BUFFER_SIZE when size cannot hold it. With out NULL only the length
 * is reported (result 1). */
int get_xml_data_from_encrypt_ctx(encrypt_ctx* ctx, char* out, uint32_t size, uint32_t* outLen);
int GenOutPutData(encrypt_ctx* ctx, char* out, uint32_t size, uint32_t* outLen);

/* The process-wide packed time stamp (0: not set). */
uint32_t set_time_stamp(uint32_t packed);
uint32_t getTimeStamp(void);
/* The time stamp, or the packed current local time when it is 0. */
uint32_t getTimeStamp1(void);

/* Environment words of the seed block: nonzero draws from the CSPRNG, the
 * processor word even (its low bit picks the MD5 / triple-DES pair). 0 only
 * when the random source fails. */
uint32_t getMouse(void);
uint32_t getReg(void);
uint32_t getCPU(void);

/* 256 nonzero bytes from a 32-bit seed (0: the configured default,
 * "keyboard.seedDefault"; KRQ_ERR_SETTING when that setting is refused). */
int getSeed1(uint32_t seed, uint8_t out[256]);
/* outLength bytes: the nonzero bytes of MD5(in), last first, then of MD5 of that, ... */
int deriveKey(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t outLength);

int generate(uint32_t length, int type, uint8_t* seedOut, uint32_t* seedLen, uint8_t* dataOut, uint32_t* dataLen,
             uint8_t* keyOut, uint32_t* keyLen, int customerIndex, const KRQ_RSA_PUBLIC_KEY* key);
int generateCore(uint32_t timeStamp, uint32_t mouse, uint32_t reg, uint32_t cpu, uint32_t length, int type,
                 uint8_t* dataOut, uint32_t* dataLen, uint8_t* keyOut, uint32_t* keyLen);

int syEncrypt(const uint8_t* key, uint32_t keyLen, const uint8_t* data, uint32_t dataLen, uint8_t* out,
              uint32_t* outLen);
int syDecrypt(const uint8_t* key, uint32_t keyLen, const uint8_t* data, uint32_t dataLen, uint8_t* out,
              uint32_t* outLen);

/* Tests only: the next (re)initialisations use these words (0 allowed, to
 * reach the generator's checks) instead of fresh draws. */
int KRQ_pin_encrypt_ctx(encrypt_ctx* ctx, uint32_t mouse, uint32_t reg, uint32_t cpu);

#ifdef __cplusplus
}
#endif

#endif
