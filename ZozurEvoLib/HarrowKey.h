#pragma once

#include <QString>

// The one place where the library's result codes become words: at most one
// alert per call, nothing for a code without an entry ("0", "7", internal
// values).
class HarrowKey {
public:
    // The login panel's table: "2" names the counter, "3" gives the tries left.
    static void errorCode(const QString& code, int pinTimes);
    static void errorCodes(const QString& code);
};
