#pragma once

#include <QString>

// SHA-1 of a text's ASCII form; characters without one become "?".
class SHA_1 {
public:
    static QString digest(const QString& text);
};
