#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// Hexadecimal conversions of the protected reply codec. Reading is lenient:
// a character that is not a hexadecimal digit counts as digit 0.
class NSStringHex {
public:
    // The text as one hexadecimal number, last character least significant
    // (wraps beyond 64 bits; the codec reads at most six digits).
    static std::uint64_t hexValue(const QStringView text);
    // One byte per pair of characters, high nibble first; a trailing odd
    // character is ignored (the result has length / 2 bytes).
    static QByteArray convertToHexArray(const QStringView text);
    // Upper-case, two digits per byte.
    static QString bytesToHexString(QByteArrayView bytes);
    // One character per byte, the byte taken as the character code.
    static QString bytesFromHexString(QByteArrayView bytes);

    static int digit(QChar c);
};
