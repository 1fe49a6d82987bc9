#pragma once

// The card commands of a signing, in the order the signing flow runs them,
// for tests and benchmarks that drive them over a transport.

#include "ZozurEvoLib/baseAPI/QWVKeyCache.h"
#include "ZozurEvoLib/baseAPI/QWVKeyInfo.h"
#include "ZozurEvoLib/baseAPI/QWVPinCommand.h"
#include "ZozurEvoLib/baseAPI/QWVPublicInfo.h"
#include "ZozurEvoLib/baseAPI/QWVSignCommand.h"
#include "ZozurEvoLib/baseAPI/p7sign/PKCS7Encode.h"

#include "tests/ZozurEvoLib/baseAPI/SignatureCheck.h"

#include <QByteArray>
#include <QString>

namespace keysteps {

// The certificate and key blob into info; 0 or the command's code.
inline std::uint32_t readPublicInfo(_PUBLIC_INFO_ST& info)
{
    std::uint8_t cert[QWV_CERT_CAPACITY], blob[QWV_BLOB_CAPACITY];
    std::uint32_t certLen = sizeof cert, blobLen = sizeof blob;
    if (const std::uint32_t r = ReadPublicInfo(nullptr, 0, cert, &certLen, blob, &blobLen, &info.keyIndex, &info.modulusLen))
        return r;
    info.cert = QByteArray(reinterpret_cast<const char*>(cert), certLen);
    info.certLen = certLen;
    info.pubKey = QByteArray(reinterpret_cast<const char*>(blob), blobLen);
    info.pubKeyLen = blobLen;
    return 0;
}

// The PIN information, then VERIFY under its challenge.
inline std::uint32_t verifyPin(const QByteArray& pin)
{
    std::uint8_t tries = 0, blob[QWV_BLOB_CAPACITY], challenge[16];
    std::uint32_t blobLen = sizeof blob, challengeLen = sizeof challenge;
    if (const std::uint32_t r = PINInfoInit(&tries, blob, &blobLen, challenge, &challengeLen))
        return r;
    return VerifyPIN(reinterpret_cast<const std::uint8_t*>(pin.constData()), std::uint32_t(pin.size()), blob, blobLen,
                     challenge, challengeLen);
}

inline std::uint32_t sign(const _PUBLIC_INFO_ST& info, const QByteArray& message, QByteArray& signature)
{
    std::uint8_t out[QWV_SIGNATURE_CAPACITY];
    std::uint32_t len = sizeof out;
    const std::uint32_t r = Sign(&info, reinterpret_cast<const std::uint8_t*>(message.constData()),
                                 std::uint32_t(message.size()), QWV_SIGN_KIND, out, &len);
    signature = r == 0 ? QByteArray(reinterpret_cast<const char*>(out), len) : QByteArray();
    return r;
}

// The signing controller's steps over the cache in folder: key information,
// PIN, signature, SignedData in Base64 into result. 0, or the flow's code
// for the step that failed (8, 3, 6).
inline int signedData(const QString& folder, const QByteArray& pin, const QString& text, QString* result)
{
    _PUBLIC_INFO_ST info;
    if (cacheKeyInfo(&info, true, 0, folder) != 0)
        return 8;
    if (verifyPin(pin) != 0)
        return 3;
    const QByteArray bytes = text.toUtf8();
    QByteArray sig;
    if (sign(info, bytes, sig) != 0)
        return 6;
    char out[4096];
    std::uint32_t outLen = sizeof out;
    if (PKCS7Encode(reinterpret_cast<const std::uint8_t*>(info.cert.constData()), info.certLen, QWV_SIGN_KIND,
                    reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::uint32_t(bytes.size()),
                    reinterpret_cast<const std::uint8_t*>(sig.constData()), std::uint32_t(sig.size()), out, &outLen)
        != 0)
        return 6;
    *result = QString::fromLatin1(out, outLen);
    return 0;
}

// openssl's own check of a signature against the certificate.
using ::verifiesWith;

}  // namespace keysteps
