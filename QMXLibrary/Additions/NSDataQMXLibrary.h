#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The library's byte-string functions: lower-case digests and the library's
// own Base64 reading, which is more lenient than the standard decoder.
class NSDataQMXLibrary {
public:
    static QString md5Hash(const QByteArray& data);
    static QString sha1Hash(const QByteArray& data);

    // White space and "=" are skipped wherever they stand; any other character
    // outside the alphabet, a non-ASCII character or a lone trailing character
    // gives none. The empty text gives the empty byte string.
    static std::optional<QByteArray> dataWithBase64EncodedString(const QString& text);
    static QString base64Encoding(const QByteArray& data);
};
