#pragma once

#include <memory>
#include <string>
#include <vector>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace testbank {

// Keys and certificates made fresh at start (nothing is kept on disk but the
// CA certificate the client is told to trust):
//  - ca: the test CA the client trusts;
//  - leaf: "localhost" / 127.0.0.1, signed by ca;
//  - untrustedLeaf: the same names, signed by a CA nobody trusts;
//  - wrongNameLeaf: signed by ca, for "wrong-name.invalid" only;
//  - expiredLeaf: signed by ca, the right names, expired yesterday.
class TestCertificates {
public:
    struct Identity {
        X509* cert = nullptr;
        EVP_PKEY* key = nullptr;
        Identity() = default;
        Identity(const Identity&) = delete;
        Identity& operator=(const Identity&) = delete;
        ~Identity();
        std::string certPem() const;
    };

    // nullptr when OpenSSL fails.
    static std::unique_ptr<TestCertificates> make();

    const Identity& ca() const { return ca_; }
    const Identity& leaf() const { return leaf_; }
    const Identity& untrustedCa() const { return untrustedCa_; }
    const Identity& untrustedLeaf() const { return untrustedLeaf_; }
    const Identity& wrongNameLeaf() const { return wrongName_; }
    const Identity& expiredLeaf() const { return expired_; }

private:
    TestCertificates() = default;
    Identity ca_, leaf_, untrustedCa_, untrustedLeaf_, wrongName_, expired_;
};

}  // namespace testbank
