#ifndef KRQ_MAP_H
#define KRQ_MAP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One character per byte for the first min(length, capacity) bytes, by mode:
 * 1 A-Z, 2 a-z, 3 0-9, 4 A-Z0-9, 5 a-z0-9, 6 A-Za-z, 7 A-Za-z0-9, any other
 * a-z (byte mod the alphabet's size). No terminating zero. 0, or
 * KRQ_ERR_ARGUMENT for a missing pointer. */
int BaseMapEncode(int mode, uint32_t capacity, const uint8_t* data, uint32_t length, char* out, uint32_t* outLen);

#ifdef __cplusplus
}
#endif

#endif
