/*
 * Enciphers a text with RSA by cutting its UTF-8 bytes into chunks and joining the resulting
 * blocks. getPublicKey supplies the key that the caller hands to encrypt; a single failed chunk
 * discards the whole result, and an empty text gives empty bytes, not none.
 */
#include "QMXLibrary/EXT/Crypt/RSAEncrypt.h"

#include "QMXLibrary/QMXUtil/QMXUtil.h"

#include "kit/core/Settings.h"

std::optional<kit::crypto::Rsa> RSAEncrypt::getPublicKey() const
{
    return kit::crypto::Rsa::fromCertificateFile(
        kit::core::Settings::shared().path(QStringLiteral("crypto.serverCertificate")));
}

std::optional<QByteArray> RSAEncrypt::encrypt(const QString& text, const kit::crypto::Rsa& key, Error* error) const
{
    // 28 bytes of room per block, more than the 11 that PKCS #1 v1.5 needs:
    // the server reads chunks of this size.
    const qsizetype k = key.blockSize();
    const qsizetype chunk = k - 28;
    auto fail = [&](unsigned long code) -> std::optional<QByteArray> {
        if (error)
            *error = Error{QStringLiteral("errorDomain"), code};
        QMXUtil::showLog([&] { return QStringLiteral("%1 encrypt error : %2").arg(description()).arg(code); });
        return std::nullopt;
    };
    if (chunk <= 0)
        return fail(1);
    const QByteArray data = text.toUtf8();
    QByteArray out;
    // Rounds the number of chunks up: with k = 256 a chunk is 228 bytes, so 300 bytes make two
    // blocks and 512 bytes of output.
    out.reserve((data.size() + chunk - 1) / chunk * k);
    for (qsizetype offset = 0; offset < data.size(); offset += chunk) {
        unsigned long code = 0;
        auto block = key.encryptPkcs1(QByteArrayView(data).sliced(offset, qMin(chunk, data.size() - offset)), &code);
        // Blocks carry no separators, so each must be exactly k bytes for the result to be cut
        // apart again. A code of 0 becomes 1, so a failure never reports 0.
        if (!block || block->size() != k)
            return fail(code ? code : 1);
        out += *block;
    }
    return out;
}

QString RSAEncrypt::description() const
{
    return QStringLiteral("<RSAEncrypt: %1>").arg(reinterpret_cast<quintptr>(this), 0, 16);
}
