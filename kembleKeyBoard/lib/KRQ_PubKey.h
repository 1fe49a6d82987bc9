#ifndef KRQ_PUBKEY_H
#define KRQ_PUBKEY_H

/* The built-in RSA public keys by customer index. Their moduli are the
 * settings "keyboard.rsa.modulus0" to "keyboard.rsa.modulus5" (hex) with the
 * exponent "keyboard.rsa.publicExponent"; they must be the public halves of
 * the keys the record's reader holds. */

#include "kembleKeyBoard/lib/KRQ_Genlib.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Clear the record, then write bits, modulus and exponent: 0, or
 * KRQ_ERR_KEY_SIZE (record left clear) when the setting is absent, not hex,
 * or longer than the record holds. */
int RsaPubkey0(KRQ_RSA_PUBLIC_KEY* key);
int RsaPubkey1(KRQ_RSA_PUBLIC_KEY* key);
int RsaPubkey2(KRQ_RSA_PUBLIC_KEY* key);
int RsaPubkey3(KRQ_RSA_PUBLIC_KEY* key);
int RsaPubkey4(KRQ_RSA_PUBLIC_KEY* key);
int RsaPubkey5(KRQ_RSA_PUBLIC_KEY* key);

#ifdef __cplusplus
}
#endif

#endif
