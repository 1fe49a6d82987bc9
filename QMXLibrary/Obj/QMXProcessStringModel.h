#pragma once

#include "QMXLibrary/EXT/Crypt/QMXCryptOperation.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// The library's message-protection codec. A protected text is a 14-character
// control header followed by the AES-128-CBC cipher text in upper-case hex,
// padded with random hex digits and scrambled in a random range:
//
//   offset 0  "0"            format digit (ignored by the reader)
//          1  m      2 hex   padding modulus; P = m - (L mod m) padding digits
//          3  start  2 hex   scrambled range, inside the first L body digits
//          5  length 2 hex
//          7  type   1 hex   1: swap first and last, 2: swap pairs, else none
//          8  L      6 hex   number of cipher-text digits
//         14  body   L + P
//
// A model serves exactly one protect or unprotect operation; the class-level
// operations make a fresh model per call.
class QMXProcessStringModel {
public:
    struct Range {
        std::uint64_t location = 0;
        std::uint64_t length = 0;
    };

    // Key and vector from the settings (the values the server shares), type 2.
    QMXProcessStringModel();

    // Class-level: an absent key or vector keeps the default.
    static std::optional<QByteArray> aesEncryptString(const QString& text, const std::optional<QString>& key,
                                                      const std::optional<QString>& vector);
    static std::optional<QByteArray> aesEncryptData(const QByteArray& data, const std::optional<QString>& key,
                                                    const std::optional<QString>& vector);
    static std::optional<QString> aesDecryptData(const QByteArray& data, const std::optional<QString>& key,
                                                 const std::optional<QString>& vector);
    static std::optional<QString> aesDecryptString(const QString& text, const std::optional<QString>& key,
                                                   const std::optional<QString>& vector);

    // AES-128-CBC, PKCS #7; key and IV the leading 16 UTF-8 bytes of the texts
    // (zero-extended). None when the cipher or its padding check fails.
    static std::optional<QByteArray> TripleAES(const QByteArray& data, QMXCryptOperation operation,
                                               const QString& key, const QString& vector);
    // AES-256-ECB, PKCS #7; key the leading 32 UTF-8 bytes; the vector is unused.
    static std::optional<QByteArray> Triple256AES(const QByteArray& data, QMXCryptOperation operation,
                                                  const QString& key, const QString& vector);

    // Random upper-case hex digits.
    static std::optional<QString> getStringWithLength(qint64 count);
    static std::optional<QString> getAnCharacter();

    // Instance operations; each consumes the model (a second one gives none).
    std::optional<QByteArray> aesEncryptString(const QString& text);
    std::optional<QByteArray> aesEncryptData(const QByteArray& data);
    std::optional<QString> aesDecryptData(const QByteArray& data);
    std::optional<QString> aesDecryptString(const QString& text);

    // Hex cipher text -> protected text (none for fewer than 4 or 2^24 or more
    // digits, or a type that does not fit its one digit).
    std::optional<QString> processString(const QString& hex);
    // Protected text -> hex cipher text; none when the text is shorter than
    // its header, L is odd or runs past the body, or the range leaves the
    // first L digits.
    std::optional<QString> reverseProcessString(const QString& text);

    // A new header for L = cryptNum(); fills appedingNum and mixRange.
    std::optional<QString> createControlString();
    // Reads the fields of a header of at least 14 characters; false (fields
    // unchanged) when one of them holds a character that is no hex digit.
    bool parserControlString(const QString& header);

    QString key() const { return key_; }
    void setKey(const QString& key) { key_ = key; }
    QString vector() const { return vector_; }
    void setVector(const QString& vector) { vector_ = vector; }
    std::int64_t mixType() const { return mixType_; }
    void setMixType(std::int64_t type) { mixType_ = type; }
    std::int64_t appedingNum() const { return appedingNum_; }
    void setAppedingNum(std::int64_t m) { appedingNum_ = m; }
    Range mixRange() const { return mixRange_; }
    void setMixRange(Range range) { mixRange_ = range; }
    std::int64_t cryptNum() const { return cryptNum_; }
    void setCryptNum(std::int64_t length) { cryptNum_ = length; }

    static constexpr int kHeaderLength = 14;

private:
    // Takes key and vector out of the model; none when already consumed.
    bool consume(QString* key, QString* vector);

    QString key_;
    QString vector_;
    std::int64_t mixType_ = 2;
    std::int64_t appedingNum_ = 0;
    Range mixRange_;
    std::int64_t cryptNum_ = 0;
    bool consumed_ = false;
};
