#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

namespace kit::crypto {

// An RSA public key taken from an X.509 certificate.
class Rsa {
public:
    // The certificate's key when it is an RSA key; none otherwise.
    static std::optional<Rsa> fromCertificateDer(QByteArrayView der);
    static std::optional<Rsa> fromCertificateFile(const QString& path);

    // The modulus length in bytes.
    qsizetype blockSize() const;

    // PKCS #1 v1.5 encryption of at most blockSize() - 11 bytes into one block.
    // On failure gives none and, when asked, the library's error code.
    std::optional<QByteArray> encryptPkcs1(QByteArrayView data, unsigned long* errorCode = nullptr) const;
    // The raw public operation on exactly one block (value below the modulus).
    std::optional<QByteArray> publicRaw(QByteArrayView block, unsigned long* errorCode = nullptr) const;

    Rsa(Rsa&&) noexcept;
    Rsa& operator=(Rsa&&) noexcept;
    ~Rsa();

private:
    struct Key;
    explicit Rsa(std::unique_ptr<Key> key);
    std::unique_ptr<Key> key_;
};

}  // namespace kit::crypto
