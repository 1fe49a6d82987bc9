/*
 * Forwards a text to one Des call, fixing the operation and choosing the cipher: Encrypt and
 * Decrypt use DES-CBC, encryptString and decryptString AES-128-CBC. Nothing is kept between calls,
 * and a failure in Des comes back as none.
 */
#include "QMXLibrary/EXT/Crypt/DataEncrypt.h"

#include "QMXLibrary/EXT/Crypt/Des.h"

#include "kit/core/Settings.h"

namespace {

QString desValue()
{
    return kit::core::Settings::shared().string(QStringLiteral("crypto.desValue"));
}

}  // namespace

std::optional<QString> DataEncrypt::Encrypt(const QString& text)
{
    return Des::TripleDES(text, QMXCryptOperation::Encrypt, desValue());
}

std::optional<QString> DataEncrypt::Decrypt(const QString& text)
{
    return Des::TripleDES(text, QMXCryptOperation::Decrypt, desValue());
}

// A given key replaces only the key: the IV still comes from the crypto.desValue setting, so both
// sides must share that too.
std::optional<QString> DataEncrypt::Encrypt(const QString& text, const QString& key)
{
    return Des::TripleDES(text, QMXCryptOperation::Encrypt, key);
}

std::optional<QString> DataEncrypt::Decrypt(const QString& text, const QString& key)
{
    return Des::TripleDES(text, QMXCryptOperation::Decrypt, key);
}

std::optional<QString> DataEncrypt::encryptString(const QString& text, const QString& key)
{
    return Des::TripleAES(text, QMXCryptOperation::Encrypt, key);
}

std::optional<QString> DataEncrypt::decryptString(const QString& text, const QString& key)
{
    return Des::TripleAES(text, QMXCryptOperation::Decrypt, key);
}
