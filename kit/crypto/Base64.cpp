/*
 * Encodes bytes as Base64 text through Qt and decodes it with a strict decoder of its own. The
 * decoder looks each character up in a reverse table built from the alphabet at compile time, and
 * gives up at the first character out of place.
 */
#include "kit/crypto/Base64.h"

#include <array>

namespace kit::crypto {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> makeTable()
{
    std::array<signed char, 256> table{};
    for (auto& entry : table)
        entry = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return table;
}

constexpr std::array<signed char, 256> kTable = makeTable();

}  // namespace

QByteArray Base64::encode(QByteArrayView data)
{
    return data.toByteArray().toBase64();
}

std::optional<QByteArray> Base64::decode(QByteArrayView text)
{
    const qsizetype n = text.size();
    if (n % 4 != 0)
        return std::nullopt;
    QByteArray out;
    out.reserve(n / 4 * 3);
    for (qsizetype i = 0; i < n; i += 4) {
        const bool last = i + 4 == n;
        int values[4];
        int padding = 0;
        for (int j = 0; j < 4; ++j) {
            const unsigned char c = static_cast<unsigned char>(text[i + j]);
            if (c == '=' && last && j >= 2) {
                values[j] = 0;
                ++padding;
                continue;
            }
            // After one '=' only another may follow, so "QQ=A" gives none.
            if (padding > 0 || kTable[c] < 0)
                return std::nullopt;
            values[j] = kTable[c];
        }
        // Four 6-bit values make 24 bits. "QUI=" yields 16, 20, 8 and 0, so the bytes are 0x41,
        // 0x42 and 0; its single '=' drops the third.
        const unsigned triple = (unsigned(values[0]) << 18) | (unsigned(values[1]) << 12)
                              | (unsigned(values[2]) << 6) | unsigned(values[3]);
        out.append(static_cast<char>((triple >> 16) & 0xFF));
        if (padding < 2)
            out.append(static_cast<char>((triple >> 8) & 0xFF));
        if (padding < 1)
            out.append(static_cast<char>(triple & 0xFF));
    }
    return out;
}

}  // namespace kit::crypto
