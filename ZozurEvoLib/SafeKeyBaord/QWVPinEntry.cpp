/*
 * Keeps typed characters as separately enciphered blocks, in typing order, and deciphers them only
 * into a caller's PlainText. The first insert makes a random key and sets up both cipher contexts;
 * emptying the entry drops the key, so the next PIN gets a new one. While blocks exist the key
 * must stay, since they can be read with no other.
 */
#include "ZozurEvoLib/SafeKeyBaord/QWVPinEntry.h"

#include "kit/crypto/Random.h"

#include <mbedtls/platform_util.h>

#include <algorithm>

QWVPinEntry::PlainText::~PlainText()
{
    mbedtls_platform_zeroize(bytes_.data(), bytes_.size());
}

QWVPinEntry::QWVPinEntry()
{
    mbedtls_des_init(&enc_);
    mbedtls_des_init(&dec_);
}

QWVPinEntry::~QWVPinEntry()
{
    clear();
    mbedtls_des_free(&enc_);
    mbedtls_des_free(&dec_);
}

void QWVPinEntry::setMaxTextLength(std::int64_t n)
{
    // One less than the buffer, as plainText keeps a zero after the last character: 128 bytes hold
    // 127. Lowering the limit below the present count removes nothing and only stops further
    // inserts.
    maxTextLength_ = std::clamp<std::int64_t>(n, 0, PlainText::kCapacity - 1);
}

bool QWVPinEntry::makeKey()
{
    std::optional<QByteArray> random = kit::crypto::Random::bytes(MBEDTLS_DES_KEY_SIZE);
    if (!random || random->size() != MBEDTLS_DES_KEY_SIZE)
        return false;
    unsigned char key[MBEDTLS_DES_KEY_SIZE];
    std::copy(random->cbegin(), random->cend(), key);
    mbedtls_platform_zeroize(random->data(), std::size_t(random->size()));
    const bool ok = mbedtls_des_setkey_enc(&enc_, key) == 0 && mbedtls_des_setkey_dec(&dec_, key) == 0;
    mbedtls_platform_zeroize(key, sizeof key);
    keyed_ = ok;
    if (!ok)
        dropKey();
    return ok;
}

void QWVPinEntry::dropKey()
{
    mbedtls_des_free(&enc_);
    mbedtls_des_free(&dec_);
    // Freed contexts are initialised again so that the next makeKey or the destructor can use
    // them.
    mbedtls_des_init(&enc_);
    mbedtls_des_init(&dec_);
    keyed_ = false;
}

QWVPinEntry::Edit QWVPinEntry::insert(char c, std::size_t caret)
{
    // Tested before the key is made, so a limit of 0 never leads to a key.
    if (std::int64_t(blocks_.size()) >= maxTextLength_)
        return Edit::Unchanged;
    if (!keyed_ && !makeKey())
        return Edit::Failed;
    Block plain{};
    // The character fills byte 0 and the other seven stay zero; plainText reads back byte 0 alone.
    plain[0] = static_cast<std::uint8_t>(c);
    Block sealed{};
    const bool ok = mbedtls_des_crypt_ecb(&enc_, plain.data(), sealed.data()) == 0;
    mbedtls_platform_zeroize(plain.data(), plain.size());
    if (!ok)
        return Edit::Failed;
    blocks_.insert(blocks_.begin() + std::ptrdiff_t(std::min(caret, blocks_.size())), sealed);
    return Edit::Changed;
}

QWVPinEntry::Edit QWVPinEntry::removeBefore(std::size_t caret)
{
    if (blocks_.empty() || caret == 0)
        return Edit::Unchanged;
    // Caret 3 of five characters removes index 2; a caret of 9 is clamped to 5 and removes index
    // 4.
    const auto at = blocks_.begin() + std::ptrdiff_t(std::min(caret, blocks_.size()) - 1);
    mbedtls_platform_zeroize(at->data(), at->size());
    blocks_.erase(at);
    if (blocks_.empty())
        dropKey();
    return Edit::Changed;
}

QWVPinEntry::Edit QWVPinEntry::clear()
{
    // A key can exist without blocks when the cipher failed on the first insert. It is then
    // dropped below, though the result is still Unchanged.
    if (blocks_.empty() && !keyed_)
        return Edit::Unchanged;
    for (Block& b : blocks_)
        mbedtls_platform_zeroize(b.data(), b.size());
    const bool had = !blocks_.empty();
    blocks_.clear();
    dropKey();
    return had ? Edit::Changed : Edit::Unchanged;
}

bool QWVPinEntry::plainText(PlainText& out) const
{
    // Wiped before anything else, so a reused buffer holds no earlier PIN on any way out.
    mbedtls_platform_zeroize(out.bytes_.data(), out.bytes_.size());
    out.size_ = 0;
    if (blocks_.empty())
        return true;
    if (!keyed_)
        return false;
    // mbedtls_des_crypt_ecb takes a non-const context but does not change it.
    auto* dec = const_cast<mbedtls_des_context*>(&dec_);
    for (const Block& b : blocks_) {
        Block plain{};
        const bool ok = mbedtls_des_crypt_ecb(dec, b.data(), plain.data()) == 0;
        const char c = static_cast<char>(plain[0]);
        mbedtls_platform_zeroize(plain.data(), plain.size());
        if (!ok || out.size_ + 1 >= out.bytes_.size()) {
            mbedtls_platform_zeroize(out.bytes_.data(), out.bytes_.size());
            out.size_ = 0;
            return false;
        }
        out.bytes_[out.size_++] = c;
    }
    return true;
}

std::optional<std::array<std::uint8_t, 8>> QWVPinEntry::blockAt(std::size_t index) const
{
    if (index >= blocks_.size())
        return std::nullopt;
    return blocks_[index];
}
