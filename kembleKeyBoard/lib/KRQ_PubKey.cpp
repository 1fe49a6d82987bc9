/*
 * Builds RSA public key records from the application settings. Each entry point passes its index
 * to fillKey, which reads that index's modulus as hex text and an exponent shared by all six, then
 * places both right-aligned in the zeroed record.
 */
#include "kembleKeyBoard/lib/KRQ_PubKey.h"

#include "kembleKeyBoard/lib/KRQ_Base.h"
#include "kembleKeyBoard/lib/KRQ_Settings.h"

#include "kit/core/Settings.h"

namespace {

// Bytes of a hex text, or empty for anything that is not whole hex digits.
QByteArray hexSetting(const QString& key)
{
    QString text = kit::core::Settings::shared().string(key).trimmed();
    if (text.startsWith(QStringLiteral("hex:")))
        text = text.mid(4);
    if (text.isEmpty() || text.size() % 2 != 0)
        return {};
    // QByteArray::fromHex skips characters it does not know, so a typo would silently give a
    // different number; the text is checked first.
    for (const QChar c : text) {
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return {};
    }
    return QByteArray::fromHex(text.toLatin1());
}

// Leading zero bytes do not count: 65 bytes starting 00 80 give 63 * 8 + 8 = 512. PKIEncrypt
// compares this count with its own.
uint32_t bitLength(const QByteArray& number)
{
    for (int i = 0; i < number.size(); ++i) {
        const auto b = static_cast<uint8_t>(number[i]);
        if (b) {
            uint32_t bits = static_cast<uint32_t>(number.size() - i - 1) * 8;
            for (uint8_t v = b; v; v >>= 1)
                ++bits;
            return bits;
        }
    }
    return 0;
}

int fillKey(KRQ_RSA_PUBLIC_KEY* key, int index)
{
    if (!key)
        return KRQ_ERR_ARGUMENT;
    // Cleared before any check, so a refused setting leaves a bit count of 0.
    KRQ_memset(key, 0, sizeof *key);
    const QByteArray modulus = hexSetting(QStringLiteral("keyboard.rsa.modulus%1").arg(index));
    const auto e = kit::core::Settings::shared().integer(KRQ_Settings::publicExponent());
    // The size limit must come before the copy, whose target offset is 256 minus the modulus size.
    if (modulus.isEmpty() || modulus.size() > KRQ_MAX_RSA_MODULUS_LEN || !e)
        return KRQ_ERR_KEY_SIZE;
    const auto exponent = static_cast<uint32_t>(*e);
    KRQ_memcpy(key->modulus + KRQ_MAX_RSA_MODULUS_LEN - modulus.size(), modulus.constData(),
               static_cast<uint32_t>(modulus.size()));
    // Lowest byte last: 65537 ends the field with 01 00 01.
    for (int i = 0; i < 4; ++i)
        key->exponent[KRQ_MAX_RSA_MODULUS_LEN - 1 - i] = static_cast<uint8_t>(exponent >> (8 * i));
    key->bits = bitLength(modulus);
    return KRQ_OK;
}

}  // namespace

extern "C" {

int RsaPubkey0(KRQ_RSA_PUBLIC_KEY* key) { return fillKey(key, 0); }
int RsaPubkey1(KRQ_RSA_PUBLIC_KEY* key) { return fillKey(key, 1); }
int RsaPubkey2(KRQ_RSA_PUBLIC_KEY* key) { return fillKey(key, 2); }
int RsaPubkey3(KRQ_RSA_PUBLIC_KEY* key) { return fillKey(key, 3); }
int RsaPubkey4(KRQ_RSA_PUBLIC_KEY* key) { return fillKey(key, 4); }
int RsaPubkey5(KRQ_RSA_PUBLIC_KEY* key) { return fillKey(key, 5); }

}  // extern "C"
