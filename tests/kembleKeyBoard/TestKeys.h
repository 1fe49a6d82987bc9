#pragma once

// RSA key pairs made at run time for the keyboard's tests, benchmark and
// fuzzers: the public modulus goes into the key-table setting, the private
// half to the bank's reader. Nothing here is committed key material.

#include "kit/core/Settings.h"

#include <QByteArray>
#include <QString>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <stdexcept>

namespace keyboard_test {

struct TestKeyPair {
    QByteArray modulusHex;
    QByteArray privatePem;
};

inline TestKeyPair makeTestKeyPair(unsigned bits)
{
    EVP_PKEY* pkey = EVP_RSA_gen(bits);
    if (!pkey)
        throw std::runtime_error("RSA key generation failed");
    BIGNUM* n = nullptr;
    EVP_PKEY_get_bn_param(pkey, OSSL_PKEY_PARAM_RSA_N, &n);
    char* hex = BN_bn2hex(n);
    TestKeyPair pair;
    pair.modulusHex = QByteArray(hex);
    OPENSSL_free(hex);
    BN_free(n);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    pair.privatePem = QByteArray(data, static_cast<int>(size));
    BIO_free(bio);
    EVP_PKEY_free(pkey);
    return pair;
}

inline const TestKeyPair& key512()
{
    static const TestKeyPair pair = makeTestKeyPair(512);
    return pair;
}

inline const TestKeyPair& key2048()
{
    static const TestKeyPair pair = makeTestKeyPair(2048);
    return pair;
}

// The built-in key of a customer index becomes the pair's public half.
inline void installKey(int index, const TestKeyPair& pair)
{
    kit::core::Settings::shared().set(QStringLiteral("keyboard.rsa.modulus%1").arg(index),
                                      QString::fromLatin1("hex:" + pair.modulusHex));
}

}  // namespace keyboard_test
