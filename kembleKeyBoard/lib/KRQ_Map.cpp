/*
 * Turns bytes into letters and digits through one of eight 256-entry tables worked out at compile
 * time. BaseMapEncode picks the table by mode and looks up each byte on its own, so equal bytes
 * give equal characters within a mode. It keeps no state between calls.
 */
#include "kembleKeyBoard/lib/KRQ_Map.h"

#include "kembleKeyBoard/lib/KRQ_Base.h"

#include <array>

namespace {

using Table = std::array<char, 256>;

// In the mixed modes the remainder runs through the alphabets in turn: in mode 7, byte 200 leaves
// 14 and gives 'O', while byte 60 passes both letter ranges and gives '8'.
constexpr char mappedByte(int mode, unsigned b)
{
    constexpr const char* upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr const char* lower = "abcdefghijklmnopqrstuvwxyz";
    constexpr const char* digits = "0123456789";
    switch (mode) {
    case 1: return upper[b % 26];
    case 3: return digits[b % 10];
    case 4: return b % 36 < 26 ? upper[b % 36] : digits[b % 36 - 26];
    case 5: return b % 36 < 26 ? lower[b % 36] : digits[b % 36 - 26];
    case 6: return b % 52 < 26 ? upper[b % 52] : lower[b % 52 - 26];
    case 7: return b % 62 < 26 ? upper[b % 62] : b % 62 < 52 ? lower[b % 62 - 26] : digits[b % 62 - 52];
    default: return lower[b % 26];  // 2, 0 and any other mode
    }
}

constexpr Table tableFor(int mode)
{
    Table t{};
    for (unsigned b = 0; b < 256; ++b)
        t[b] = mappedByte(mode, b);
    return t;
}

// The generator maps every disturb byte, so each mode is one look-up table.
constexpr std::array<Table, 8> kTables = {tableFor(0), tableFor(1), tableFor(2), tableFor(3),
                                          tableFor(4), tableFor(5), tableFor(6), tableFor(7)};

}  // namespace

extern "C" {

int BaseMapEncode(int mode, uint32_t capacity, const uint8_t* data, uint32_t length, char* out, uint32_t* outLen)
{
    if (!outLen)
        return KRQ_ERR_ARGUMENT;
    const uint32_t count = length < capacity ? length : capacity;
    // Null buffers are accepted when there is nothing to map; the reported length is then 0.
    if (count && (!data || !out))
        return KRQ_ERR_ARGUMENT;
    *outLen = count;
    const Table& table = kTables[mode >= 1 && mode <= 7 ? mode : 0];
    for (uint32_t i = 0; i < count; ++i)
        out[i] = table[data[i]];
    return KRQ_OK;
}

}  // extern "C"
