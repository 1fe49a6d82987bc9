#pragma once

#include "kit/crypto/Rsa.h"

#include <QByteArray>
#include <QString>

#include <optional>

// RSA encryption of texts under the server's public key, from the configured
// certificate ("serverrsa.cer"). No state; one instance per call.
class RSAEncrypt {
public:
    struct Error {
        QString domain;
        unsigned long code = 0;
    };

    // Read anew on every call: the certificate is a file of the installation.
    std::optional<kit::crypto::Rsa> getPublicKey() const;

    // The UTF-8 bytes of the text in chunks of (modulus length - 28) bytes,
    // each enciphered with PKCS #1 v1.5 padding into one block; the blocks
    // concatenated. On a failed chunk: none, with the error set when given.
    std::optional<QByteArray> encrypt(const QString& text, const kit::crypto::Rsa& key, Error* error) const;

    QString description() const;
};
