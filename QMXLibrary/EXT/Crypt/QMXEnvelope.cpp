#include "QMXLibrary/EXT/Crypt/QMXEnvelope.h"

#include "QMXLibrary/Additions/NSStringQMXLibrary.h"
#include "QMXLibrary/EXT/Crypt/DataEncrypt.h"
#include "QMXLibrary/EXT/Crypt/RSAEncrypt.h"

#include "kit/crypto/Base64.h"
#include "kit/crypto/Random.h"

namespace {

constexpr char16_t kAlphabet[] = u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
constexpr std::uint32_t kAlphabetSize = 63;
static_assert(sizeof kAlphabet / sizeof kAlphabet[0] == kAlphabetSize + 1);

constexpr int kAttempts = 5;

}  // namespace

std::optional<QString> QMXEnvelope::getFinalStringWithString(const QString& text)
{
    const auto key = getStringWithLength(kKeyLength);
    if (!key)
        return std::nullopt;
    const auto cipheredKey = rsaEncryptString(*key);
    if (!cipheredKey)
        return std::nullopt;
    const auto cipheredText = DataEncrypt::encryptString(text, *key);
    if (!cipheredText)
        return std::nullopt;
    const QString digest = NSStringQMXLibrary::md5(*key + text);
    if (digest.isEmpty())
        return std::nullopt;
    return digest + QChar(kSeparator) + *cipheredText + QChar(kSeparator) + *cipheredKey;
}

std::optional<QString> QMXEnvelope::rsaEncryptString(const QString& text)
{
    RSAEncrypt rsa;
    const auto key = rsa.getPublicKey();
    if (!key)
        return std::nullopt;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        RSAEncrypt::Error error;
        if (auto bytes = rsa.encrypt(text, *key, &error)) {
            if (bytes->isEmpty())
                return std::nullopt;
            return QString::fromLatin1(kit::crypto::Base64::encode(*bytes));
        }
    }
    return std::nullopt;
}

std::optional<QString> QMXEnvelope::getStringWithLength(unsigned count)
{
    QString out;
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        auto c = getAnCharacter();
        if (!c)
            return std::nullopt;
        out += *c;
    }
    return out;
}

std::optional<QString> QMXEnvelope::getAnCharacter()
{
    const auto index = kit::crypto::Random::below(kAlphabetSize);
    if (!index)
        return std::nullopt;
    return QString(QChar(kAlphabet[*index]));
}
