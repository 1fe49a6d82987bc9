/*
 * Enciphers text to Base64 and back through one routine, run, which both public methods call with
 * their algorithm and the name of the setting that holds the IV. Encryption goes from UTF-8 bytes
 * through the cipher to Base64; decryption takes the same path backwards and gives none at the
 * first step that fails.
 */
#include "QMXLibrary/EXT/Crypt/Des.h"

#include "kit/core/Settings.h"
#include "kit/crypto/Base64.h"
#include "kit/crypto/Cipher.h"

#include <QStringDecoder>

using kit::crypto::Cipher;

namespace {

std::optional<QString> run(Cipher::Algorithm algorithm, const QString& text, QMXCryptOperation operation,
                           const QString& key, const QString& ivSetting)
{
    const qsizetype keyLength = Cipher::keyLength(algorithm);
    const QByteArray k = Cipher::fitted(key.toUtf8(), keyLength);
    const QByteArray iv = Cipher::fitted(kit::core::Settings::shared().bytes(ivSetting), Cipher::ivLength(algorithm));
    if (operation == QMXCryptOperation::Encrypt) {
        auto out = Cipher::encrypt(algorithm, k, iv, text.toUtf8());
        if (!out)
            return std::nullopt;
        return QString::fromLatin1(kit::crypto::Base64::encode(*out));
    }
    auto input = kit::crypto::Base64::decode(text.toLatin1());
    if (!input)
        return std::nullopt;
    auto plain = Cipher::decrypt(algorithm, k, iv, *input);
    if (!plain)
        return std::nullopt;
    // Stateless makes a character cut off at the end an error instead of holding it for a next
    // call; ConvertInitialBom keeps a leading byte order mark in the text.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless
                                                       | QStringConverter::Flag::ConvertInitialBom);
    // decode returns a lazy result; storing it as a QString runs the conversion, which must happen
    // before hasError is asked.
    QString result = decoder.decode(*plain);
    if (decoder.hasError())
        return std::nullopt;
    return result;
}

}  // namespace

std::optional<QString> Des::TripleDES(const QString& text, QMXCryptOperation operation, const QString& key)
{
    return run(Cipher::Algorithm::DesCbc, text, operation, key, QStringLiteral("crypto.desValue"));
}

std::optional<QString> Des::TripleAES(const QString& text, QMXCryptOperation operation, const QString& key)
{
    return run(Cipher::Algorithm::Aes128Cbc, text, operation, key, QStringLiteral("crypto.envelopeIV"));
}
