/*
 * Converts between hexadecimal text and numbers or bytes. Both readers take digit values from one
 * table built at compile time and refuse the whole text when a character is no digit.
 */
#include "QMXLibrary/Additions/NSStringHex.h"

#include <array>

namespace {

// Digit values by character code below 128; -1 for every other code.
constexpr std::array<std::int8_t, 128> kDigitValues = [] {
    std::array<std::int8_t, 128> t{};
    for (auto& v : t)
        v = -1;
    for (int c = '0'; c <= '9'; ++c)
        t[static_cast<size_t>(c)] = static_cast<std::int8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        t[static_cast<size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
        t[static_cast<size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
    return t;
}();

inline int digitOf(char16_t u)
{
    // The bound is tested first because the table covers only codes below 128.
    return u < kDigitValues.size() ? kDigitValues[u] : -1;
}

}  // namespace

int NSStringHex::digit(QChar c)
{
    return digitOf(c.unicode());
}

std::optional<std::uint64_t> NSStringHex::hexValue(const QStringView text)
{
    std::uint64_t value = 0;
    for (QChar c : text) {
        const int d = digit(c);
        if (d < 0)
            return std::nullopt;
        // Each digit moves the earlier ones up by 4 bits: "1F4" goes through 1 and 31 to 500.
        value = (value << 4) | static_cast<std::uint64_t>(d);
    }
    return value;
}

std::optional<QByteArray> NSStringHex::convertToHexArray(const QStringView text)
{
    // The loop reads whole pairs only, so an odd last character is checked here. An empty text has
    // an even size, so back() is not reached for it.
    if (text.size() % 2 != 0 && digit(text.back()) < 0)
        return std::nullopt;
    QByteArray out(text.size() / 2, Qt::Uninitialized);
    const char16_t* in = text.utf16();
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // Replies are long: a bad digit is looked for once per pair, not per branch.
    int bad = 0;
    for (qsizetype i = 0, n = out.size(); i < n; ++i) {
        const int high = digitOf(in[2 * i]);
        const int low = digitOf(in[2 * i + 1]);
        // A bad digit is -1, with all bits set, so the OR stays negative to the end; good digits,
        // 0 to 15, never set the sign bit.
        bad |= high | low;
        o[i] = static_cast<unsigned char>((high & 0x0F) << 4 | (low & 0x0F));
    }
    if (bad < 0)
        return std::nullopt;
    return out;
}

QString NSStringHex::bytesToHexString(QByteArrayView bytes)
{
    QString out(bytes.size() * 2, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    // Arithmetic rather than a table, so that the compiler can do many
    // bytes at once.
    auto digit = [](unsigned nibble) { return char16_t(nibble + (nibble < 10 ? '0' : 'A' - 10)); };
    // For the byte 0xAF the nibbles are 10 and 15; adding 55 gives 65 and 70, the codes of "A" and
    // "F".
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i) {
        o[2 * i] = digit(in[i] >> 4);
        o[2 * i + 1] = digit(in[i] & 0x0Fu);
    }
    return out;
}

QString NSStringHex::bytesFromHexString(QByteArrayView bytes)
{
    // The size is passed along, so zero bytes become characters too and do not end the text.
    return QString::fromLatin1(bytes.data(), bytes.size());
}
