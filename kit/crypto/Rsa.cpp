#include "kit/crypto/Rsa.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cerrno>
#include <limits>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::crypto {

struct Rsa::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

Rsa::Rsa(std::unique_ptr<Key> key) : key_(std::move(key)) {}
Rsa::Rsa(Rsa&&) noexcept = default;
Rsa& Rsa::operator=(Rsa&&) noexcept = default;
Rsa::~Rsa() = default;

namespace {

// OpenSSL 3 decodes a certificate's key through its provider decoders, which
// costs several times the RSA operation itself. Callers read the certificate
// file anew each time (it may change); the key of the last certificate seen
// is kept and shared while its bytes stay the same.
struct LastCertificate {
    std::mutex mutex;
    QByteArray der;
    EVP_PKEY* pkey = nullptr;
    // Set up for encryption once (fetching the operation from the provider
    // costs a good part of the operation itself); used under the mutex.
    EVP_PKEY_CTX* encryption = nullptr;
    void replace(EVP_PKEY* key)
    {
        EVP_PKEY_CTX_free(encryption);
        encryption = nullptr;
        EVP_PKEY_free(pkey);
        pkey = key;
    }
    ~LastCertificate() { replace(nullptr); }
};

LastCertificate& lastCertificate()
{
    static LastCertificate last;
    return last;
}

EVP_PKEY* decodeKey(QByteArrayView der)
{
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
    if (!cert) {
        ERR_clear_error();
        return nullptr;
    }
    EVP_PKEY* pkey = X509_get_pubkey(cert);
    X509_free(cert);
    if (!pkey || EVP_PKEY_get_base_id(pkey) != EVP_PKEY_RSA || EVP_PKEY_get_size(pkey) <= 0) {
        EVP_PKEY_free(pkey);
        ERR_clear_error();
        return nullptr;
    }
    return pkey;
}

}  // namespace

std::optional<Rsa> Rsa::fromCertificateDer(QByteArrayView der)
{
    if (der.isEmpty() || der.size() > std::numeric_limits<long>::max())
        return std::nullopt;
    auto& last = lastCertificate();
    std::lock_guard lock(last.mutex);
    if (!last.pkey || last.der != der) {
        EVP_PKEY* pkey = decodeKey(der);
        if (!pkey)
            return std::nullopt;
        last.replace(pkey);
        last.der = der.toByteArray();
    }
    if (EVP_PKEY_up_ref(last.pkey) != 1)
        return std::nullopt;
    auto key = std::make_unique<Key>();
    key->pkey = last.pkey;
    return Rsa(std::move(key));
}

std::optional<Rsa> Rsa::fromCertificateFile(const QString& path)
{
    // A certificate is a few kilobytes; refuse anything that is not one.
    constexpr qint64 kMaxCertificate = 1 << 20;
    if (path.isEmpty())
        return std::nullopt;
    // Plain system calls: this runs for every envelope, and QFile's engine
    // costs as much again as the read itself.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    QByteArray der;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxCertificate;
    if (ok) {
        der.resize(static_cast<qsizetype>(info.st_size));
        qsizetype have = 0;
        while (have < der.size()) {
            const ssize_t n = ::read(fd, der.data() + have, static_cast<size_t>(der.size() - have));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            have += n;
        }
        der.truncate(have);
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return fromCertificateDer(der);
}

qsizetype Rsa::blockSize() const
{
    return key_ ? EVP_PKEY_get_size(key_->pkey) : 0;
}

namespace {

std::optional<QByteArray> encryptWith(EVP_PKEY* pkey, int padding, QByteArrayView data,
                                      unsigned long* errorCode)
{
    if (errorCode)
        *errorCode = 0;
    auto fail = [&]() -> std::optional<QByteArray> {
        const unsigned long e = ERR_get_error();
        if (errorCode)
            *errorCode = e ? e : 1;
        ERR_clear_error();
        return std::nullopt;
    };
    // The last certificate's key keeps its context; any other key gets one
    // for this call.
    auto& last = lastCertificate();
    std::unique_lock lock(last.mutex);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> own(nullptr, EVP_PKEY_CTX_free);
    EVP_PKEY_CTX* ctx = nullptr;
    if (pkey == last.pkey) {
        if (!last.encryption) {
            last.encryption = EVP_PKEY_CTX_new(pkey, nullptr);
            if (last.encryption && EVP_PKEY_encrypt_init(last.encryption) != 1) {
                EVP_PKEY_CTX_free(last.encryption);
                last.encryption = nullptr;
            }
        }
        ctx = last.encryption;
    } else {
        lock.unlock();
        own.reset(EVP_PKEY_CTX_new(pkey, nullptr));
        if (own && EVP_PKEY_encrypt_init(own.get()) != 1)
            own.reset();
        ctx = own.get();
    }
    auto failed = [&]() {
        // A context that failed is not trusted again.
        if (ctx == last.encryption && lock.owns_lock()) {
            EVP_PKEY_CTX_free(last.encryption);
            last.encryption = nullptr;
        }
        return fail();
    };
    if (!ctx || EVP_PKEY_CTX_set_rsa_padding(ctx, padding) != 1)
        return failed();
    size_t outLength = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    if (EVP_PKEY_encrypt(ctx, nullptr, &outLength, in, static_cast<size_t>(data.size())) != 1)
        return failed();
    QByteArray out(static_cast<qsizetype>(outLength), Qt::Uninitialized);
    if (EVP_PKEY_encrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &outLength, in,
                         static_cast<size_t>(data.size())) != 1)
        return failed();
    out.truncate(static_cast<qsizetype>(outLength));
    return out;
}

}  // namespace

std::optional<QByteArray> Rsa::encryptPkcs1(QByteArrayView data, unsigned long* errorCode) const
{
    if (!key_ || data.size() > blockSize() - 11) {
        if (errorCode)
            *errorCode = 1;
        return std::nullopt;
    }
    return encryptWith(key_->pkey, RSA_PKCS1_PADDING, data, errorCode);
}

std::optional<QByteArray> Rsa::publicRaw(QByteArrayView block, unsigned long* errorCode) const
{
    if (!key_ || block.size() != blockSize()) {
        if (errorCode)
            *errorCode = 1;
        return std::nullopt;
    }
    return encryptWith(key_->pkey, RSA_NO_PADDING, block, errorCode);
}

}  // namespace kit::crypto
