#pragma once

#include "kit/core/Settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The client side of the bank's SMS one-time-code service: builds the
// challenge and response messages, keeps the device identity and unwraps the
// server's session keys. No networking of its own.
//
// What one attempt needs between its challenge and its response (the serial
// text, the device key and the identity digest) is held in memory for the
// latest challenge made on the device, by any caller.
class Kemble_Encrypt {
public:
    struct Attempt {
        QString code;  // serial text
        QString key;   // device key, 60 characters
        QString uuid;  // identity digest, 16 hex digits
    };

    // The time text of an attempt: a calendar timestamp to the second.
    static constexpr const char* kTimePattern = "yyyyMMddHHmmss";
    // Now on the run loop's clock, in the device's time zone.
    static QString attemptTime();

    // The challenge-request message, or none.
    static std::optional<QString> get_Dynamicpassword(const QString& userName, const QString& time,
                                                      const QString& code);
    // The response message; none when a key is unusable or there is no
    // challenge to answer, so nothing is sent. The challenge text takes no part.
    static std::optional<QString> submit(const QString& smsCode, const QString& challenge, const QString& keyMain,
                          const QString& keySec, const QString& userName, const QString& time);
    static std::optional<QString> decodeKeymain(const QByteArray& wrapped);
    static std::optional<QString> decodeKeysec(const QByteArray& wrapped, const QString& keyMain);

    static QString encodeUrl(const QByteArray& data);
    static std::optional<QByteArray> decodeUrl(const QString& text);
    static QString base64Encode(const QByteArray& data);
    static QByteArray base64Decode(const QString& text);

    // Empties the device identity file; false when it could not be written.
    static bool deleteIdentifier();
    static QString creat_ID_Key();
    // [new-identity flag ("1" new, "0" found), identity text]; empty on failure.
    static QStringList getuuid(const QString& userName);
    static QString reallkey(const QString& deviceKey);
    static QString unwrapKey(const QString& deviceKey);
    static QString getChallenge(const QString& smsCode);

    // Three-key 3DES-ECB with PKCS #7 padding under a 24-character key text;
    // operation 0 enciphers, 1 deciphers. None for another key length, empty
    // data or a failed padding check.
    static std::optional<QByteArray> encrypt(const QByteArray& data, int operation, const QString& key);

    static std::optional<QString> SendXML(const QString& userName, const QString& identity, const QString& publicKey,
                                          const QString& time, const QString& code, bool isFirst);
    static QString SendXML2(const QString& userName, const QString& time, const QString& response);
    static std::optional<QString> stringFromMD5(const QString& text);
    static QString dictionaryToJson(const QVariantMap& dict);
    static std::optional<QVariantMap> dictionaryWithJsonString(const QString& text);

    static const Attempt& currentAttempt();
    static void resetAttempt();
    // Where the 20-character stretch of the device key starts (shared with
    // the server): 0 to 40, 0 when unset; none when the setting is refused,
    // and then no key can be formed. The program checks the setting at start-up.
    static std::optional<int> keyStretchStart();
    static kit::core::Settings::IntegerRange keyStretchStartSetting();
    static QString identityFilePath();
};
