/*
 * Keeps the session key and ciphers commands and answers with it. openSession() must succeed
 * before decipher() or encipher() can give a result; both go through chain(), which changes the
 * DES key for each block. A new openSession() drops the old key at once, so a failed one leaves
 * the channel closed.
 */
#include "tools/keysim/SecureChannel.h"

#include <mbedtls/des.h>
#include <openssl/rand.h>

namespace keysim {

QByteArray SecureChannel::identificationAnswer(const QByteArray& modelIdentity)
{
    QByteArray out;
    out.append('\x09');
    out.append(modelIdentity.left(8).leftJustified(8, '\0'));
    // The XOR covers the leading 09 as well: identity 01 02 followed by six zero bytes gives 09
    // XOR 01 XOR 02 = 0A.
    char x = 0;
    for (char c : out)
        x = static_cast<char>(x ^ c);
    out.append(x);
    return out;
}

std::optional<QByteArray> SecureChannel::openSession(const RsaKey& makerKey, const QByteArray& fixedKey)
{
    sessionKey_.clear();
    const int size = makerKey.sizeBytes();
    if (!makerKey.isValid() || size < 16 || (!fixedKey.isEmpty() && fixedKey.size() != 8))
        return std::nullopt;
    const QByteArray n = makerKey.modulus();
    // The block must be below the modulus as a number. If n starts with C0, a key starting with FF
    // fails whatever the filler, so up to 16 random keys are tried.
    for (int attempt = 0; attempt < 16; ++attempt) {
        QByteArray block(size, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(block.data()), size) != 1)
            return std::nullopt;
        if (!fixedKey.isEmpty())
            block.replace(0, 8, fixedKey);
        if (block >= n) {
            // Keep the key, lower the filler; a key above the modulus needs another key.
            block.replace(8, size - 8, QByteArray(size - 8, '\0'));
            if (block >= n) {
                if (!fixedKey.isEmpty())
                    return std::nullopt;
                continue;
            }
        }
        const auto wrapped = makerKey.privateRaw(block);
        if (!wrapped)
            return std::nullopt;
        // Stored only after the wrapping worked, so that hasSession() stays false when it fails.
        sessionKey_ = block.left(8);
        return *wrapped + QByteArray::fromHex("9000");
    }
    return std::nullopt;
}

QByteArray SecureChannel::chain(const QByteArray& key, const QByteArray& data, bool encrypt)
{
    if (key.size() != 8 || data.size() % 8 != 0)
        return {};
    QByteArray out(data.size(), '\0');
    unsigned char k[8];
    for (int i = 0; i < 8; ++i)
        k[i] = static_cast<unsigned char>(key[i]);
    mbedtls_des_context ctx;
    mbedtls_des_init(&ctx);
    for (int block = 0; block < data.size() / 8; ++block) {
        const auto* in = reinterpret_cast<const unsigned char*>(data.constData()) + block * 8;
        auto* o = reinterpret_cast<unsigned char*>(out.data()) + block * 8;
        if (encrypt)
            mbedtls_des_setkey_enc(&ctx, k);
        else
            mbedtls_des_setkey_dec(&ctx, k);
        mbedtls_des_crypt_ecb(&ctx, in, o);
        // The next block's key is K0 XOR this block's ciphertext.
        const unsigned char* cipher = encrypt ? o : in;
        // Starts from the original key each time, not from the previous k, so a block can be
        // deciphered from itself and the ciphertext block before it.
        for (int i = 0; i < 8; ++i)
            k[i] = static_cast<unsigned char>(key[i]) ^ cipher[i];
    }
    mbedtls_des_free(&ctx);
    return out;
}

std::optional<QByteArray> SecureChannel::decipher(const QByteArray& cipher) const
{
    if (!hasSession() || cipher.isEmpty() || cipher.size() % 8 != 0)
        return std::nullopt;
    QByteArray plain = chain(sessionKey_, cipher, false);
    int end = static_cast<int>(plain.size());
    while (end > 0 && plain[end - 1] == '\0')
        --end;
    // Strict: the padding is 80 followed by at most seven 00 bytes.
    if (end == 0 || static_cast<quint8>(plain[end - 1]) != 0x80 || plain.size() - (end - 1) > 8)
        return std::nullopt;
    // 00 A4 00 00 80 00 00 00 has end at 5 and is cut to its first four bytes; zeros before the 80
    // belong to the command.
    plain.truncate(end - 1);
    return plain;
}

QByteArray SecureChannel::encipher(const QByteArray& plain) const
{
    // Eight bytes grow to 9 and then 16, five grow to 8. With no session key chain() returns an
    // empty array.
    QByteArray padded = plain;
    padded.append('\x80');
    while (padded.size() % 8 != 0)
        padded.append('\0');
    return chain(sessionKey_, padded, true);
}

}  // namespace keysim
