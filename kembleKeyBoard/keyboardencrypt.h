#pragma once

#include <QString>
#include <QVariantList>

#include <cstdint>

struct encrypt_ctx;

// The password holder of the secure keyboard. It maps key presses through the
// layouts stored when the keyboard was built, keeps the typed characters in one
// in-memory buffer (never a file, a default or a property), and on confirm
// turns them into the enciphered keyboard record. Main thread only.
class keyboardencrypt {
public:
    // Result codes of the holder.
    static constexpr int kMissing = -4001;        // time, limit, password or tag missing
    static constexpr int kBadLength = -4002;      // time not 14 digits, password outside the limits, tag out of range
    static constexpr int kNoContext = -4003;      // no encryption context, or the core made no record
    static constexpr int kBadArguments = -4004;   // password or buffer missing, over 50 characters, small buffer, buffer full
    static constexpr int kInvalid = -4005;        // invalid date, limit below 1, character outside the permitted set
    static constexpr int kNotDigits = -4006;      // time or limit with a character other than 0-9
    static constexpr int kNoLayout = -4007;       // no usable layout stored for the pad
    static constexpr int kLimitsReversed = -4008; // maximum below minimum

    static constexpr int kMaxPasswordLength = 50;
    static constexpr uint32_t kRecordBufferSize = 8192;

    keyboardencrypt() = default;
    ~keyboardencrypt();
    keyboardencrypt(const keyboardencrypt&) = delete;
    keyboardencrypt& operator=(const keyboardencrypt&) = delete;

    // Empties the typed-character buffer.
    static void init_keyboardencrypt();

    // Store a shuffled (Fisher-Yates over the CSPRNG) or fixed layout under
    // "AES_key1" to "AES_key4" and answer it; an empty list (nothing stored)
    // when the random source fails.
    static QVariantList creatLowCharArray();
    static QVariantList creatCapCharArray();
    static QVariantList creatNumCharArray();
    static QVariantList creatPunCharArray();
    static QVariantList creat_LowCharArray();
    static QVariantList creat_CapCharArray();
    static QVariantList creat_NumCharArray();
    static QVariantList creat_PunCharArray();

    // A character key: tag in decimal, code 13 lower-case (100-125), 14
    // upper-case (100-125), 15 marks (300-327, 190 space), 16 digits (400-409).
    // 0, or a code; a refused press changes nothing.
    static int getYouButtonIndex(const QString& tag, int code);
    // "52": remove the last typed character; "233" with code 14: remove all.
    static void functionClick(const QString& function, int code);
    static void cancel();
    // Characters typed so far (for the mask); never the characters themselves.
    static int typedLength();

    // The confirm: the enciphered record, or a null text (code in *errorCode).
    // An invalid time is replaced by the current GMT time in timeStr; invalid
    // limits fall back to 6..20. A record empties the buffer; a refusal keeps
    // the typed characters so the user can correct them.
    static QString gFunctionOnClickEvent(const QString& text, const QString& maxLenPwd, const QString& minLenPwd,
                                         QString& timeStr, int* errorCode = nullptr);

    static QString getCurrentDateAndTimeWithGMT();
    static int checkTimeStamp(const QString& time);
    static bool isTimeStamp(const QString& text);
    static bool isConverNum(const QString& text);
    static bool isCorrectTimeStamp(const QString& text);
    static int checkSetMaxLenAndMinLenForPassword(const QString& maxLen, const QString& minLen);

    // Packs the 14-digit time into the core's time stamp and makes the context: 0 or a code.
    int InitCtx(const char* time);
    // The record into encryptData (zero-terminated): its length, or a code.
    int Encrypt(const char* password, uint32_t passwordLen, char* encryptData, uint32_t dataLen);

private:
    friend class keyboardencryptTestApi;

    struct Pins {
        bool active = false;
        uint32_t words[3] = {0, 0, 0};
    };
    static Pins& testPins();

    encrypt_ctx* pencrypt_ctx = nullptr;
};
