#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace kit::crypto {

// Standard Base64 ("+", "/", "=" padding, no line breaks).
class Base64 {
public:
    static QByteArray encode(QByteArrayView data);
    // Strict: length a multiple of 4, only alphabet characters, "=" only as
    // the last one or two characters. Anything else gives none.
    static std::optional<QByteArray> decode(QByteArrayView text);
};

}  // namespace kit::crypto
