#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

// Hexadecimal conversions of the protected reply codec. Reading is strict: a
// text holding any character that is not a hexadecimal digit (either case)
// gives none, so a damaged reply is refused rather than read with zeros.
class NSStringHex {
public:
    // The text as one hexadecimal number, last character least significant
    // (wraps beyond 64 bits; the codec reads at most six digits); 0 for "".
    static std::optional<std::uint64_t> hexValue(const QStringView text);
    // One byte per pair of characters, high nibble first; a trailing odd
    // character is checked but not read (the result has length / 2 bytes).
    static std::optional<QByteArray> convertToHexArray(const QStringView text);
    // Upper-case, two digits per byte.
    static QString bytesToHexString(QByteArrayView bytes);
    // One character per byte, the byte taken as the character code.
    static QString bytesFromHexString(QByteArrayView bytes);

    // 0 to 15, or -1 for a character that is no hexadecimal digit.
    static int digit(QChar c);
};
