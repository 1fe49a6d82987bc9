#include "kembleKeyBoard/lib/KRQ_Map.h"

#include "kembleKeyBoard/lib/KRQ_Base.h"

extern "C" {

int BaseMapEncode(int mode, uint32_t capacity, const uint8_t* data, uint32_t length, char* out, uint32_t* outLen)
{
    if (!outLen)
        return KRQ_ERR_ARGUMENT;
    const uint32_t count = length < capacity ? length : capacity;
    if (count && (!data || !out))
        return KRQ_ERR_ARGUMENT;
    *outLen = count;
    static const char upper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const char lower[] = "abcdefghijklmnopqrstuvwxyz";
    static const char digits[] = "0123456789";
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned b = data[i];
        char ch;
        switch (mode) {
        case 1: ch = upper[b % 26]; break;
        case 3: ch = digits[b % 10]; break;
        case 4: { const unsigned v = b % 36; ch = v < 26 ? upper[v] : digits[v - 26]; break; }
        case 5: { const unsigned v = b % 36; ch = v < 26 ? lower[v] : digits[v - 26]; break; }
        case 6: { const unsigned v = b % 52; ch = v < 26 ? upper[v] : lower[v - 26]; break; }
        case 7: {
            const unsigned v = b % 62;
            ch = v < 26 ? upper[v] : v < 52 ? lower[v - 26] : digits[v - 52];
            break;
        }
        default: ch = lower[b % 26]; break;  // 2, 0 and any other mode
        }
        out[i] = ch;
    }
    return KRQ_OK;
}

}  // extern "C"
