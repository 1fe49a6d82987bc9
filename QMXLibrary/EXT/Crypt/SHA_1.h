#pragma once

#include <QString>

// SHA-1 of a text's UTF-8 bytes, as lower-case hex.
class SHA_1 {
public:
    static QString digest(const QString& text);
};
