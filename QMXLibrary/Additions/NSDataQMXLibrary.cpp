/*
 * Gives MD5 and SHA-1 digests as hexadecimal text and converts bytes to and from Base64. The
 * digests and the encoding come from the kit's crypto functions, while decoding is done here with
 * a table built at compile time.
 */
#include "QMXLibrary/Additions/NSDataQMXLibrary.h"

#include "kit/crypto/Base64.h"
#include "kit/crypto/Digest.h"

#include <array>

namespace {

// A failed digest becomes a null QString, which callers can tell from a real one because that is
// never empty.
QString hex(const std::optional<QByteArray>& digest)
{
    return digest ? QString::fromLatin1(digest->toHex()) : QString();
}

constexpr std::array<signed char, 128> makeTable()
{
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Entries are 0 to 63 for the alphabet, -2 for characters to skip and -1 for those that make
    // the text invalid.
    std::array<signed char, 128> table{};
    for (auto& entry : table)
        entry = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    // Skipped wherever they stand.
    for (char skip : {' ', '\t', '\n', '\r', '\v', '\f', '='})
        table[static_cast<unsigned char>(skip)] = -2;
    return table;
}

// Built at compile time, so concurrent first calls share nothing mutable.
constexpr std::array<signed char, 128> kTable = makeTable();

}  // namespace

QString NSDataQMXLibrary::md5Hash(const QByteArray& data)
{
    return hex(kit::crypto::Digest::md5(data));
}

QString NSDataQMXLibrary::sha1Hash(const QByteArray& data)
{
    return hex(kit::crypto::Digest::sha1(data));
}

std::optional<QByteArray> NSDataQMXLibrary::dataWithBase64EncodedString(const QString& text)
{
    QByteArray out;
    // Leaves room for the last partial group: 10 characters reserve 9 bytes and decode to at most
    // 7.
    out.reserve(text.size() / 4 * 3 + 3);
    unsigned accumulator = 0;
    int count = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Must come before the lookup, as the table ends at code 127.
        if (u >= 128)
            return std::nullopt;
        const int value = kTable[u];
        if (value == -2)
            continue;
        if (value < 0)
            return std::nullopt;
        accumulator = (accumulator << 6) | unsigned(value);
        if (++count == 4) {
            out.append(static_cast<char>((accumulator >> 16) & 0xFF));
            out.append(static_cast<char>((accumulator >> 8) & 0xFF));
            out.append(static_cast<char>(accumulator & 0xFF));
            accumulator = 0;
            count = 0;
        }
    }
    switch (count) {
    case 1:
        return std::nullopt;
    case 2:
        // Two characters hold 12 bits, of which the low 4 are dropped: "TQ" gives 1232, and 1232
        // >> 4 is 77.
        out.append(static_cast<char>((accumulator >> 4) & 0xFF));
        break;
    case 3:
        // Three characters hold 18 bits, of which the low 2 are dropped: "TWE" gives 79236, and so
        // the bytes 77 and 97.
        out.append(static_cast<char>((accumulator >> 10) & 0xFF));
        out.append(static_cast<char>((accumulator >> 2) & 0xFF));
        break;
    default:
        break;
    }
    return out;
}

QString NSDataQMXLibrary::base64Encoding(const QByteArray& data)
{
    return QString::fromLatin1(kit::crypto::Base64::encode(data));
}
