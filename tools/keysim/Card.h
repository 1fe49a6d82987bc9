#pragma once

#include "tools/keysim/Apdu.h"
#include "tools/keysim/CardConfig.h"

#include <QByteArray>

#include <optional>

namespace keysim {

class Trace;

// The smart-card chip of the key: one plain command APDU in, its response
// (data and status word) out. Files 2001 (device), A001 (token information)
// and A002 (key data), the status queries, the PIN commands with the
// RSA-enciphered PIN block and the signature with the button wait.
// Not thread-safe: one caller at a time.
class Card {
public:
    explicit Card(CardConfig config, Trace* trace = nullptr);

    // single: the command travels alone (not inside a batch); only then may
    // the wrong-Le answer 6C xx be given.
    QByteArray process(const QByteArray& apdu, bool single = true);

    // Power-on state: nothing selected, PIN not verified, no challenge, no signing.
    void reset();
    // A new secure session: the security state as at power-on (PIN not
    // verified, no challenge, no signing, no wait); the selected file stays,
    // as the phone reads on in the file it chose before it renewed the key.
    void resetSecurity();

    CardConfig& config() { return config_; }
    const CardConfig& config() const { return config_; }
    const QByteArray& tokenInformation() const { return tokenInfo_; }
    const QByteArray& keyData() const { return keyData_; }
    bool pinVerified() const { return verified_; }

    // The public-key blob layout of the card (exponent and modulus least
    // significant byte first, with their lengths).
    static QByteArray publicKeyBlob(const RsaKey& key);

private:
    enum class File { None, Device, TokenInfo, KeyData };
    enum class Wait { None, Verify, Change, Sign };

    QByteArray dispatch(const Apdu& a);
    QByteArray select(const Apdu& a);
    QByteArray readBinary(const Apdu& a);
    QByteArray update(const Apdu& a);
    QByteArray vendor(const Apdu& a);
    QByteArray challenge(const Apdu& a);
    QByteArray verifyOrChange(const Apdu& a, bool change);
    QByteArray securityEnvironment(const Apdu& a);
    QByteArray performSecurityOperation(const Apdu& a);
    QByteArray poll();
    QByteArray fetchSignature();
    QByteArray wrongPin();
    std::optional<QByteArray> unwrapPinBlock(const QByteArray& block, QByteArray* status);
    const KeyPair* keyPairByReference(int reference) const;
    void buildFiles();
    void finishWait(bool confirmed);
    void note(const QString& line);

    CardConfig config_;
    Trace* trace_;
    QByteArray tokenInfo_;
    QByteArray keyData_;
    File current_ = File::None;
    bool verified_ = false;
    QByteArray challenge_;
    // Signing.
    bool prepared_ = false;
    int keyReference_ = -1;
    QByteArray message_;
    bool messageOpen_ = false;
    QByteArray signature_;
    // The button wait.
    Wait wait_ = Wait::None;
    int polls_ = 0;
    QByteArray pendingPin_;
};

}  // namespace keysim
