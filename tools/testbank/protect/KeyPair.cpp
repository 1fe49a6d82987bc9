/*
 * Makes an RSA key with a matching self-signed certificate and deciphers blocks that were
 * encrypted to its public key. generate() hands out a pair only when both the key and the
 * certificate are complete, so the other methods use the key without checking it. Block lengths
 * are derived from the modulus, so nothing here depends on a fixed key size.
 */
#include "tools/testbank/protect/KeyPair.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <fstream>

namespace testbank::protect {

// Keeps the OpenSSL type out of the header and owns the key. EVP_PKEY_free accepts null, so a
// failed generation cleans up the same way.
struct KeyPair::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

KeyPair::KeyPair(std::unique_ptr<Key> key, std::string certificate)
    : key_(std::move(key)), certificate_(std::move(certificate))
{
}
// The moves and the destructor are defined here because unique_ptr needs the complete Key to
// delete it. A moved-from pair holds no key, and blockSize() or a decryption on it would
// dereference null.
KeyPair::KeyPair(KeyPair&&) noexcept = default;
KeyPair& KeyPair::operator=(KeyPair&&) noexcept = default;
KeyPair::~KeyPair() = default;

std::optional<KeyPair> KeyPair::generate(int bits, const std::string& commonName)
{
    auto key = std::make_unique<Key>();
    key->pkey = EVP_RSA_gen(static_cast<unsigned>(bits));
    if (!key->pkey)
        return std::nullopt;
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!cert)
        return std::nullopt;
    // The version field counts from zero, so 2 means X.509 v3.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // The validity starts an hour in the past, so a client whose clock is slightly behind still
    // accepts the certificate; it ends 365 days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600L * 24 * 365);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    // The issuer is the subject itself, which makes the certificate self-signed. Names, dates and
    // public key must all be set before X509_sign, since the signature covers them.
    X509_set_issuer_name(cert.get(), name);
    if (X509_set_pubkey(cert.get(), key->pkey) != 1 || X509_sign(cert.get(), key->pkey, EVP_sha256()) <= 0)
        return std::nullopt;
    // With a null output the call only measures. The second call moves its pointer past the
    // written bytes, so it gets the copy p and not the string's own pointer.
    const int length = i2d_X509(cert.get(), nullptr);
    if (length <= 0)
        return std::nullopt;
    std::string der(static_cast<size_t>(length), '\0');
    auto* p = reinterpret_cast<unsigned char*>(der.data());
    if (i2d_X509(cert.get(), &p) != length)
        return std::nullopt;
    return KeyPair(std::move(key), std::move(der));
}

bool KeyPair::writeCertificate(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(certificate_.data(), static_cast<std::streamsize>(certificate_.size()));
    // A path that cannot be opened leaves the stream failed, so the write does nothing and the
    // result is false.
    return static_cast<bool>(out);
}

size_t KeyPair::blockSize() const
{
    return static_cast<size_t>(EVP_PKEY_get_size(key_->pkey));
}

std::optional<std::string> KeyPair::decryptBlock(std::string_view block) const
{
    if (block.size() != blockSize())
        return std::nullopt;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key_->pkey, nullptr),
                                                                    EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
        return std::nullopt;
    std::string out(blockSize(), '\0');
    // n goes in as the room available and comes back as the plain length. PKCS #1 v1.5 padding
    // takes at least 11 bytes, so a 256-byte block carries at most 245.
    size_t n = out.size();
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                         reinterpret_cast<const unsigned char*>(block.data()), block.size())
        != 1) {
        // OpenSSL queues errors per thread; without this, a later call that looks at the queue
        // could take this failure for its own.
        ERR_clear_error();
        return std::nullopt;
    }
    out.resize(n);
    return out;
}

std::optional<std::string> KeyPair::decryptBlocks(std::string_view blocks) const
{
    const size_t k = blockSize();
    // With a 2048-bit key k is 256, so 512 bytes are two blocks and 300 bytes are refused. One
    // block that fails discards the whole result.
    if (blocks.empty() || blocks.size() % k != 0)
        return std::nullopt;
    std::string out;
    for (size_t offset = 0; offset < blocks.size(); offset += k) {
        auto part = decryptBlock(blocks.substr(offset, k));
        if (!part)
            return std::nullopt;
        out += *part;
    }
    return out;
}

}  // namespace testbank::protect
