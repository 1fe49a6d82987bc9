#pragma once

#include <QString>

// Page command 15's road, apart from the screen that answers the page:
//
//   argument -> request (callback, text to sign)
//   getSN    -> none: NoKey (the code's alert at once)
//            -> not the "KEY_SERIAL_NO" the login stored: OtherKey ("非本人音频key")
//   SafeSign -> the Base64 SignedData: Signed
//            -> code "7": Cancelled (nothing shown)
//            -> any other code: Failed (its alert after a pause, with the tries left)
//
// sign() blocks while the key works; the main run loop keeps turning.
class QMXPageSignCommand {
public:
    // The pause before a signing failure's alert, in seconds.
    static constexpr double kFailurePause = 1;
    static constexpr const char* kSerialKey = "KEY_SERIAL_NO";

    struct Request {
        QString callback;
        QString originData;
    };
    enum class Outcome { Signed, NoKey, OtherKey, Cancelled, Failed };
    struct Result {
        Outcome outcome = Outcome::NoKey;
        QString signature;  // Signed
        QString code;       // lastError after the call
        int tries = 0;      // the PIN tries left the key reported
    };

    // The page's JSON; a value that is no text is the empty text.
    static Request requestFrom(const QString& argument);
    static Result sign(const QString& originData);
    // The alert of a result that has one at once (NoKey, OtherKey).
    static void tellAtOnce(const Result& result);
    // The alert of a Failed result, for after the pause.
    static void tellFailure(const Result& result);
};
