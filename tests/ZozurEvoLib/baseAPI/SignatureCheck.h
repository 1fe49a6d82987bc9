/*
 * Lets tests judge a signature without the code under test, using only the DER certificate, the
 * message and the signature bytes.
 */
#pragma once

#include <QByteArray>

#include <openssl/evp.h>
#include <openssl/x509.h>

// openssl's own check of an RSA SHA-1 PKCS #1 signature against the certificate.
inline bool verifiesWith(const QByteArray& certificate, const QByteArray& message, const QByteArray& signature)
{
    const auto* p = reinterpret_cast<const unsigned char*>(certificate.constData());
    // d2i_X509 moves the pointer it is given, hence the local p.
    X509* cert = d2i_X509(nullptr, &p, long(certificate.size()));
    if (!cert)
        return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The public key is borrowed from cert, so cert is freed only after the check.
    const bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, X509_get0_pubkey(cert)) == 1
                    && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.constData()),
                                        std::size_t(signature.size()),
                                        reinterpret_cast<const unsigned char*>(message.constData()),
                                        std::size_t(message.size()))
                           == 1;
    EVP_MD_CTX_free(ctx);
    X509_free(cert);
    return ok;
}
