/*
 * Gives the cipher core null-tolerant memory helpers, byte-order conversion, Base64 text, a clock
 * value packed into 32 bits and random numbers, all with C linkage. The set, copy and wipe helpers
 * skip their work on a null pointer or zero count, while the Base64 and random calls answer with
 * KRQ_ codes. Nothing is remembered between calls, so they need no order.
 */
#include "kembleKeyBoard/lib/KRQ_Base.h"

#include "kit/core/DateFormat.h"
#include "kit/core/RunLoop.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QDateTime>

#include <cstdlib>
#include <cstring>

extern "C" {

void* KRQ_memset(void* buffer, int value, uint32_t count)
{
    if (buffer && count)
        std::memset(buffer, value, count);
    return buffer;
}

void* KRQ_memcpy(void* destination, const void* source, uint32_t count)
{
    if (destination && source && count)
        std::memcpy(destination, source, count);
    return destination;
}

void* KRQ_malloc(uint32_t count)
{
    // Widening to size_t before the addition keeps the largest uint32_t count from wrapping to 0
    // where size_t has 64 bits. A count of 0 still asks for one byte.
    return std::calloc(static_cast<size_t>(count) + 1, 1);
}

void KRQ_free(void* buffer)
{
    std::free(buffer);
}

void KRQ_wipe(void* buffer, size_t count)
{
    if (buffer && count)
        OPENSSL_cleanse(buffer, count);
}

uint32_t KRQ_pack_time(int year, int month, int day, int hour, int minute, int second)
{
    // Unsigned arithmetic: the layout is defined modulo 2^32, years before 2000 included.
    const uint32_t y = static_cast<uint32_t>(year) - 2000u;
    // 2024-03-05 06:07:08 packs to (24 << 26) + (3 << 22) + (5 << 17) + (6 << 12) + (7 << 6) + 8 =
    // 1623876040. Six bits remain for the year, so 2064 packs like 2000.
    return (y << 26) + (static_cast<uint32_t>(month) << 22) + (static_cast<uint32_t>(day) << 17)
           + (static_cast<uint32_t>(hour) << 12) + (static_cast<uint32_t>(minute) << 6)
           + static_cast<uint32_t>(second);
}

uint32_t KRQ_time(uint32_t* out)
{
    const double now = kit::core::RunLoop::main().clock().now();
    const auto date = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(now * 1000.0), Qt::UTC);
    const auto c = kit::core::Calendar::gregorian(date);
    const uint32_t packed = KRQ_pack_time(c.year, c.month, c.day, c.hour, c.minute, c.second);
    if (out)
        *out = packed;
    return packed;
}

void KRQ_log(const char* /*text*/, int /*value*/)
{
}

void EncodeLH(uint8_t* out, const uint32_t* in, uint32_t byteCount)
{
    // The word 0x11223344 comes out as 44 33 22 11; EncodeHL gives 11 22 33 44. A count that is no
    // multiple of 4 cuts the last word short.
    for (uint32_t i = 0; i < byteCount; ++i)
        out[i] = static_cast<uint8_t>(in[i / 4] >> (8 * (i % 4)));
}

void EncodeHL(uint8_t* out, const uint32_t* in, uint32_t byteCount)
{
    for (uint32_t i = 0; i < byteCount; ++i)
        out[i] = static_cast<uint8_t>(in[i / 4] >> (8 * (3 - i % 4)));
}

void DecodeLH(uint32_t* out, const uint8_t* in, uint32_t byteCount)
{
    for (uint32_t i = 0; i < byteCount; i += 4) {
        uint32_t w = 0;
        // The second bound stops at the end of the input: 5 bytes make two words, the last with
        // its missing bytes zero.
        for (uint32_t j = 0; j < 4 && i + j < byteCount; ++j)
            w |= static_cast<uint32_t>(in[i + j]) << (8 * j);
        out[i / 4] = w;
    }
}

void DecodeHL(uint32_t* out, const uint8_t* in, uint32_t byteCount)
{
    for (uint32_t i = 0; i < byteCount; i += 4) {
        uint32_t w = 0;
        for (uint32_t j = 0; j < 4 && i + j < byteCount; ++j)
            w |= static_cast<uint32_t>(in[i + j]) << (8 * (3 - j));
        out[i / 4] = w;
    }
}

uint32_t KRQ_Base64Size(uint32_t count)
{
    return static_cast<uint32_t>(4 * ((static_cast<uint64_t>(count) + 2) / 3));
}

int Base64Encode(const uint8_t* in, uint32_t count, char* out, uint32_t outSize, uint32_t* outLen)
{
    if (!out || !outLen || (count && !in))
        return KRQ_ERR_ARGUMENT;
    const uint64_t need = static_cast<uint64_t>(KRQ_Base64Size(count)) + 1;
    // The cap on count keeps the cast to int and the int result of EVP_EncodeBlock in range. 16
    // bytes need 24 characters plus the zero, so outSize must be at least 25.
    if (need > outSize || count > 0x7fffffffu / 2)
        return KRQ_ERR_BUFFER_SIZE;
    if (count == 0) {
        out[0] = '\0';
        *outLen = 0;
        return KRQ_OK;
    }
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out), in, static_cast<int>(count));
    if (written < 0)
        return KRQ_ERR_CRYPTO;
    *outLen = static_cast<uint32_t>(written);
    return KRQ_OK;
}

char GetB64Char(int index)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    return index >= 0 && index < 64 ? alphabet[index] : '=';
}

int KRQ_random_bytes(uint8_t* out, uint32_t count)
{
    if (!out && count)
        return KRQ_ERR_ARGUMENT;
    if (count == 0)
        return KRQ_OK;
    return RAND_bytes(out, static_cast<int>(count)) == 1 ? KRQ_OK : KRQ_ERR_CRYPTO;
}

int KRQ_random_below(uint32_t bound, uint32_t* out)
{
    if (bound == 0 || !out)
        return KRQ_ERR_ARGUMENT;
    // Rejection sampling: draws at or above the largest multiple of bound are redrawn.
    const uint32_t limit = UINT32_MAX - (UINT32_MAX % bound);
    for (;;) {
        uint32_t v = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v) != 1)
            return KRQ_ERR_CRYPTO;
        // For bound 10 the limit is 4294967290, so each remainder has equally many draws and only
        // the top six values are redrawn. At least half of all draws pass for any bound.
        if (v < limit) {
            *out = v % bound;
            return KRQ_OK;
        }
    }
}

}  // extern "C"
