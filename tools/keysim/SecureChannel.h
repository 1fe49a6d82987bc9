#pragma once

#include "tools/keysim/RsaKey.h"

#include <QByteArray>

#include <optional>

namespace keysim {

// The key's end of the enciphered channel: the identification answer, the
// session key handed out under the maker's RSA key, and the chained single-DES
// cipher (block i under K0 XOR C(i-1), K0 being the session key) with 80 00..
// padding in both directions.
class SecureChannel {
public:
    // The identification answer's data: 09, the 8-byte model identity, then
    // the XOR of those nine bytes.
    static QByteArray identificationAnswer(const QByteArray& modelIdentity);

    // A fresh session key (or the fixed one), wrapped by the raw private
    // operation of the maker key over a block that starts with it: the
    // 128-byte result followed by 90 00, or nothing when the key cannot be used.
    std::optional<QByteArray> openSession(const RsaKey& makerKey, const QByteArray& fixedKey = {});
    bool hasSession() const { return !sessionKey_.isEmpty(); }
    void closeSession() { sessionKey_.clear(); }
    const QByteArray& sessionKey() const { return sessionKey_; }

    // Deciphers a command; nothing when there is no session, the length is not
    // a whole number of blocks, or the padding is not exactly 80 00...
    std::optional<QByteArray> decipher(const QByteArray& cipher) const;
    // Pads (80 then 00 to the block end, a whole block when already aligned) and enciphers.
    QByteArray encipher(const QByteArray& plain) const;

    // The chained cipher itself, for any key (tests and both directions use it).
    static QByteArray chain(const QByteArray& key, const QByteArray& data, bool encrypt);

private:
    QByteArray sessionKey_;
};

}  // namespace keysim
