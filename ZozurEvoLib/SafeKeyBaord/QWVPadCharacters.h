#pragma once

#include <QString>

#include <optional>

// The characters of the PIN pad's three pads and their shuffle.
class QWVPadCharacters {
public:
    static QString numPadCharacters();
    static QString alphabetPadCharacters();
    static QString symbolPadCharacters();

    // The same characters in a new order, each draw from the system's CSPRNG
    // without bias; nullopt when it cannot answer.
    static std::optional<QString> randomStringWithString(const QString& characters);
};
