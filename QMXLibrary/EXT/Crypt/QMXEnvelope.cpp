/*
 * Builds a request text in three parts: a fresh random key enciphers the text with AES, RSA
 * enciphers that key, and a digest covers key and text together. getFinalStringWithString drives
 * the steps and gives none as soon as one fails. The key comes from getStringWithLength, and the
 * parts are joined by a control character that does not occur in Base64.
 */
#include "QMXLibrary/EXT/Crypt/QMXEnvelope.h"

#include "QMXLibrary/Additions/NSStringQMXLibrary.h"
#include "QMXLibrary/EXT/Crypt/DataEncrypt.h"
#include "QMXLibrary/EXT/Crypt/RSAEncrypt.h"

#include "kit/crypto/Base64.h"
#include "kit/crypto/Random.h"

namespace {

constexpr char16_t kAlphabet[] = u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
constexpr std::uint32_t kAlphabetSize = 63;
// The array also holds the terminating null, hence the one extra element; a changed alphabet fails
// to compile until the size follows.
static_assert(sizeof kAlphabet / sizeof kAlphabet[0] == kAlphabetSize + 1);

constexpr int kAttempts = 5;

}  // namespace

std::optional<QString> QMXEnvelope::getFinalStringWithString(const QString& text)
{
    // Sixteen ASCII characters are sixteen UTF-8 bytes, exactly an AES-128 key, so nothing is cut
    // off or filled with zeros.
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
            // encrypt makes no blocks for an empty text and returns empty bytes, which another
            // attempt would not change.
            if (bytes->isEmpty())
                return std::nullopt;
            return QString::fromLatin1(kit::crypto::Base64::encode(*bytes));
        }
    }
    return std::nullopt;
}

std::optional<QString> QMXEnvelope::getStringWithLength(unsigned count)
{
    // One draw from the random source for the whole text (each draw takes
    // its locks): a byte below 252 = 4 x 63 picks a character uniformly, the
    // few above are dropped, and the source is asked again only when the
    // spare bytes ran out.
    constexpr unsigned kUsable = 256 - 256 % kAlphabetSize;
    QString out;
    out.reserve(count);
    while (static_cast<unsigned>(out.size()) < count) {
        const unsigned missing = count - static_cast<unsigned>(out.size());
        // For 16 missing characters this asks for 16 + 1 + 4 = 21 bytes, so a few dropped ones
        // seldom cost a second draw.
        const auto bytes = kit::crypto::Random::bytes(static_cast<qsizetype>(missing + missing / 16 + 4));
        if (!bytes)
            return std::nullopt;
        for (char byte : *bytes) {
            const auto b = static_cast<unsigned char>(byte);
            if (b >= kUsable)
                continue;
            // Byte 251 gives 251 % 63 = 62, the underscore; 252 would start over at "0" and favour
            // the first characters.
            out += QChar(kAlphabet[b % kAlphabetSize]);
            if (static_cast<unsigned>(out.size()) == count)
                break;
        }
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
