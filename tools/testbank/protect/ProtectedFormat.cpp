/*
 * Turns plain bytes into a header followed by scrambled hex digits and random filler, and back
 * again. encode() enciphers, writes hex, draws a layout if none is given and lets wrap() build the
 * text; decode() takes the same steps in reverse through unwrap(). Both directions call the same
 * scramble(), because its swaps undo themselves. wrap() and unwrap() handle only the digits and
 * the header, so they need no key.
 */
#include "tools/testbank/protect/ProtectedFormat.h"

#include "tools/testbank/protect/Bytes.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace testbank::protect {

namespace {

std::optional<uint32_t> random32()
{
    uint32_t r = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&r), sizeof r) != 1)
        return std::nullopt;
    return r;
}

// Applying this twice restores the body. Type 2 turns "ABCDE" into "BADCE", leaving an odd last
// digit in place; types other than 1 and 2 change nothing. There is no bounds check, so callers
// must first make sure that start + length lies within the body.
void scramble(std::string& body, const ProtectedFormat::Layout& layout)
{
    const auto s = static_cast<size_t>(layout.start);
    const auto n = static_cast<size_t>(layout.length);
    // With n = 0 the index s + n - 1 would fall before the range, even before the body when s is
    // 0.
    if (layout.type == 1 && n >= 2)
        std::swap(body[s], body[s + n - 1]);
    if (layout.type == 2)
        for (size_t i = 0; i + 1 < n; i += 2)
            std::swap(body[s + i], body[s + i + 1]);
}

// An empty view gives 0 and the sum is not checked for overflow; the callers pass at most six
// digits, which always fit.
std::optional<unsigned long> hexField(std::string_view text)
{
    unsigned long v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else return std::nullopt;
        v = v * 16 + static_cast<unsigned long>(d);
    }
    return v;
}

}  // namespace

ProtectedFormat::ProtectedFormat(std::string key, std::string iv) : key_(std::move(key)), iv_(std::move(iv)) {}

std::optional<ProtectedFormat::Layout> ProtectedFormat::randomLayout(size_t cipherDigits)
{
    // The start is drawn modulo L - 3, which would be zero for L = 3 and wrap around below that.
    if (cipherDigits < 4)
        return std::nullopt;
    const auto L = static_cast<uint32_t>(cipherDigits);
    Layout layout;
    // m is a divisor in wrap(), so a draw of 0 is repeated; the result lies between 1 and 99.
    for (;;) {
        auto r = random32();
        if (!r)
            return std::nullopt;
        layout.m = static_cast<int>(*r % std::min<uint32_t>(L, 100));
        if (layout.m != 0)
            break;
    }
    auto r1 = random32();
    auto r2 = random32();
    if (!r1 || !r2)
        return std::nullopt;
    // The start leaves at least 4 digits behind it, and the length stays below what is left, so
    // the range ends before L. For L = 32 the start is at most 28, and from there the length is at
    // most 3.
    layout.start = static_cast<int>(*r1 % std::min<uint32_t>(L - 3, 100));
    layout.length = static_cast<int>(*r2 % std::min<uint32_t>(L - static_cast<uint32_t>(layout.start), 100));
    layout.type = 2;
    return layout;
}

std::optional<std::string> ProtectedFormat::wrap(const std::string& hex, const Layout& layout)
{
    const size_t L = hex.size();
    // m must be at least 1 for the division below, L has to fit six hex digits and type a single
    // one. The scrambled range must end within the cipher digits, so the filler is never part of
    // it.
    if (L == 0 || L > 0xFFFFFF || layout.m < 1 || layout.m > 99 || layout.start < 0 || layout.start > 99
        || layout.length < 0 || layout.length > 99 || layout.type < 0 || layout.type > 15
        || static_cast<size_t>(layout.start + layout.length) > L)
        return std::nullopt;
    // The filler is 1 to m digits, never none: L = 32 gives 3 digits for m = 5 and a full 8 for m
    // = 8.
    const size_t padding = static_cast<size_t>(layout.m) - L % static_cast<size_t>(layout.m);
    std::string random(padding, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), static_cast<int>(padding)) != 1)
        return std::nullopt;
    std::string body = hex;
    for (unsigned char c : random)
        body.push_back("0123456789ABCDEF"[c & 15]);
    scramble(body, layout);
    // This holds 14 characters and the NUL. For m = 5, start = 2, length = 4, type = 2 and L = 32
    // the header is "00502042000020".
    char header[15];
    std::snprintf(header, sizeof header, "0%02X%02X%02X%X%06zX", layout.m, layout.start, layout.length, layout.type,
                  L);
    return std::string(header) + body;
}

std::optional<std::string> ProtectedFormat::unwrap(std::string_view text)
{
    if (text.size() < 14)
        return std::nullopt;
    const auto m = hexField(text.substr(1, 2));
    const auto start = hexField(text.substr(3, 2));
    const auto length = hexField(text.substr(5, 2));
    const auto type = hexField(text.substr(7, 1));
    const auto L = hexField(text.substr(8, 6));
    if (!m || !start || !length || !type || !L)
        return std::nullopt;
    std::string body(text.substr(14));
    // Both limits must be checked before scramble(), which would otherwise index past the body on
    // a forged or cut-off header.
    if (*L > body.size() || *start + *length > *L)
        return std::nullopt;
    Layout layout{static_cast<int>(*m), static_cast<int>(*start), static_cast<int>(*length), static_cast<int>(*type)};
    scramble(body, layout);
    // The range lies within the first L digits, so the digits are already back in order and only
    // filler is cut off.
    body.resize(*L);
    return body;
}

std::optional<std::string> ProtectedFormat::encode(std::string_view plain, std::optional<Layout> layout) const
{
    const auto cipher = Bytes::aes128cbc(true, key_, iv_, plain);
    if (!cipher)
        return std::nullopt;
    const std::string hex = Bytes::hexUpper(*cipher);
    // The padded cipher text has at least 16 bytes, so there are at least 32 digits and the draw
    // fails only when the random source does.
    if (!layout)
        layout = randomLayout(hex.size());
    if (!layout)
        return std::nullopt;
    return wrap(hex, *layout);
}

std::optional<std::string> ProtectedFormat::decode(std::string_view text) const
{
    const auto hex = unwrap(text);
    if (!hex)
        return std::nullopt;
    // unwrap() checks only the header's digits; other characters or an odd count in the body are
    // caught here, and a wrong block length or padding in the decryption.
    const auto cipher = Bytes::unhex(*hex);
    if (!cipher)
        return std::nullopt;
    return Bytes::aes128cbc(false, key_, iv_, *cipher);
}

}  // namespace testbank::protect
