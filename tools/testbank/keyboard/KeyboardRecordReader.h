#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace testbank {

enum class KeyboardReadError {
    None,
    Envelope,       // not the outer XML layer
    Base64,         // CipherData or CipherSeed not Base64
    Seed,           // the seed does not decrypt to a 21-byte seed block
    SeedBlock,      // seed block fields out of range
    CipherData,     // AES layer not whole blocks
    Inner,          // not the inner XML layer
    Pattern,        // the entries do not follow the record format's pattern
    Settings,       // the configured pattern or seed default is refused
};

QString toString(KeyboardReadError error);

// What the reader recovered from one record.
struct KeyboardRecordContents {
    QByteArray typed;
    uint32_t mouse = 0;
    uint32_t reg = 0;
    uint32_t cpu = 0;
    uint32_t timeStamp = 0;
    int disturbType = 0;
    uint32_t disturbLength = 0;
    int before = 0;  // disturb entries before each typed character (the pattern read)
    int after = 0;   // and after it
    QByteArray aesKey;
};

// The bank side of the keyboard record: RSA-decrypts CipherSeed with the
// private key, derives the AES key and the disturb block from the seed block,
// deciphers CipherData and takes the typed characters out of AllInPut. The
// entry pattern is the one of the record format, the same settings the client
// reads ("keyboard.disturbBefore", "keyboard.disturbAfter"); a record made
// with any other pattern is refused.
class KeyboardRecordReader {
public:
    // A PEM private key (PKCS #1 or #8); none when it does not parse as RSA.
    static std::unique_ptr<KeyboardRecordReader> fromPrivateKeyPem(const QByteArray& pem);
    // A key pair made now (the bank program's, nothing kept on disk); none
    // when OpenSSL cannot make one.
    static std::unique_ptr<KeyboardRecordReader> generate(int bits = 1024);
    ~KeyboardRecordReader();
    KeyboardRecordReader(const KeyboardRecordReader&) = delete;
    KeyboardRecordReader& operator=(const KeyboardRecordReader&) = delete;

    std::optional<KeyboardRecordContents> read(const QByteArray& record, KeyboardReadError* error = nullptr) const;
    // The public modulus as the client's key-table setting takes it
    // ("keyboard.rsa.modulus<N>": "hex:..."); the exponent is 65537.
    QString modulusSetting() const;
    // A packed record time as its 14 digits, "yyyyMMddHHmmss".
    static QString timeText(uint32_t packed);

    // The disturb block a seed block gives (exposed for tests of the generator).
    static std::optional<QByteArray> disturbBlock(uint32_t mouse, uint32_t reg, uint32_t cpu, uint32_t timeStamp,
                                                  int type, uint32_t length);

private:
    struct Key;
    explicit KeyboardRecordReader(std::unique_ptr<Key> key);
    std::unique_ptr<Key> key_;
};

}  // namespace testbank
