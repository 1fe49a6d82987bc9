#pragma once

#include <QString>

#include <optional>

// What the keyboard remembers between its views: the mask of the last entry
// ("passkey") and the last confirm's result and length ("Result", "Length").
// Process memory only: none of it goes to user defaults or a file. Main thread.
class KembleMemory {
public:
    static std::optional<QString> passkey();
    static void setPasskey(const QString& mask);
    static void clearPasskey();

    static std::optional<QString> result();
    static std::optional<QString> length();
    static void setResult(const QString& result, const QString& length);

    // Forgets everything (tests, and the end of a session).
    static void reset();
};
