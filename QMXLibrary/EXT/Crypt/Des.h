#pragma once

#include "QMXLibrary/EXT/Crypt/QMXCryptOperation.h"

#include <QString>

#include <optional>

// The library's small symmetric ciphers over texts: the enciphered side is
// Base64, the plain side UTF-8. Despite the names, `TripleDES` is single
// DES-CBC (IV: the DES value) and `TripleAES` is AES-128-CBC (IV: the envelope
// IV), both with PKCS #7 padding. The key is the leading 8 or 16 UTF-8 bytes
// of the key text, a shorter key text extended with zero bytes.
class Des {
public:
    // None when the input is not strict Base64, the padding check fails or the
    // deciphered bytes are not UTF-8.
    static std::optional<QString> TripleDES(const QString& text, QMXCryptOperation operation, const QString& key);
    static std::optional<QString> TripleAES(const QString& text, QMXCryptOperation operation, const QString& key);
};
