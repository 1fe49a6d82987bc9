#pragma once

#include <QString>

#include <optional>

// Calls a number of a branch or a merchant: only digits, "+", "-", "*" and
// "#" make a "tel://" address, and nothing dials before the user agrees.
class QMXTelephoneCall {
public:
    // "tel://" and the number, none when it is no dialable number.
    static std::optional<QString> telephoneURL(const std::optional<QString>& number);
    // Asks "拨打电话"; "呼叫" opens the address. False (nothing asked) for a
    // number that is not dialable.
    static bool callAfterConfirmation(const std::optional<QString>& number);
};
