/*
 * Makes two CAs and four server certificates in memory with OpenSSL: one leaf for normal use and
 * three that are each wrong in a single way. make() runs issue() once per identity, a CA before
 * the leaves it signs, and issue() adds the extensions through addExt(). The first failure ends
 * the chain and the caller gets null. Each Identity owns its key and certificate, so dropping the
 * TestCertificates object frees them all.
 */
#include "tools/testbank/server/TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace testbank {

TestCertificates::Identity::~Identity()
{
    // Both calls accept null, so an identity that issue() left half made is released the same way.
    X509_free(cert);
    EVP_PKEY_free(key);
}

std::string TestCertificates::Identity::certPem() const
{
    if (!cert)
        return {};
    BIO* bio = BIO_new(BIO_s_mem());
    std::string out;
    if (bio && PEM_write_bio_X509(bio, cert) == 1) {
        char* data = nullptr;
        // The bytes still belong to the BIO, so they are copied out before BIO_free.
        long len = BIO_get_mem_data(bio, &data);
        if (len > 0)
            out.assign(data, static_cast<size_t>(len));
    }
    BIO_free(bio);
    return out;
}

namespace {

bool addExt(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    // X509_add_ext stores a copy, so the extension made here is freed whether or not this
    // succeeds.
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// Makes `out` a certificate for `cn`; self-signed when issuer is null.
bool issue(TestCertificates::Identity& out, const char* cn, const TestCertificates::Identity* issuer, bool isCa,
           const char* altNames, long notBeforeSecs, long notAfterSecs, long serial)
{
    out.key = EVP_EC_gen("P-256");
    out.cert = X509_new();
    if (!out.key || !out.cert)
        return false;
    X509* cert = out.cert;
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    bool ok = X509_set_version(cert, 2) == 1;
    ok = ok && ASN1_INTEGER_set(X509_get_serialNumber(cert), serial) == 1;
    ok = ok && X509_gmtime_adj(X509_getm_notBefore(cert), notBeforeSecs) != nullptr;
    ok = ok && X509_gmtime_adj(X509_getm_notAfter(cert), notAfterSecs) != nullptr;
    ok = ok && X509_set_pubkey(cert, out.key) == 1;
    X509_NAME* name = X509_get_subject_name(cert);
    ok = ok && X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("testbank"), -1, -1, 0) == 1;
    ok = ok && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0) == 1;
    X509* issuerCert = issuer ? issuer->cert : cert;
    EVP_PKEY* issuerKey = issuer ? issuer->key : out.key;
    // The name is copied at this moment, so a self-signed certificate needs its subject filled in
    // first.
    ok = ok && X509_set_issuer_name(cert, X509_get_subject_name(issuerCert)) == 1;
    // "hash" digests the public key, so X509_set_pubkey has to come before it. A leaf's authority
    // key identifier is read from this extension of its CA.
    ok = ok && addExt(cert, issuerCert, NID_subject_key_identifier, "hash");
    if (issuer)
        ok = ok && addExt(cert, issuerCert, NID_authority_key_identifier, "keyid:always");
    if (isCa) {
        ok = ok && addExt(cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE");
        ok = ok && addExt(cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && addExt(cert, issuerCert, NID_basic_constraints, "critical,CA:FALSE");
        ok = ok && addExt(cert, issuerCert, NID_key_usage, "critical,digitalSignature");
        ok = ok && addExt(cert, issuerCert, NID_ext_key_usage, "serverAuth");
        ok = ok && addExt(cert, issuerCert, NID_subject_alt_name, altNames);
    }
    // Signed last, because the signature covers every field and extension set above. X509_sign
    // returns the signature's length, hence the test for more than 0.
    ok = ok && X509_sign(cert, issuerKey, EVP_sha256()) > 0;
    return ok;
}

constexpr long kDay = 24L * 3600L;

}  // namespace

std::unique_ptr<TestCertificates> TestCertificates::make()
{
    std::unique_ptr<TestCertificates> c(new TestCertificates);
    const char* names = "DNS:localhost,IP:127.0.0.1";
    // Times are seconds relative to now. Starting at -kDay also suits a client whose clock is up
    // to a day behind. The expired leaf runs from ten days ago to one day ago, so its period is
    // well formed and only its end has passed.
    bool ok = issue(c->ca_, "testbank CA", nullptr, true, nullptr, -kDay, 30 * kDay, 1)
              && issue(c->leaf_, "localhost", &c->ca_, false, names, -kDay, 30 * kDay, 2)
              && issue(c->untrustedCa_, "testbank untrusted CA", nullptr, true, nullptr, -kDay, 30 * kDay, 3)
              && issue(c->untrustedLeaf_, "localhost", &c->untrustedCa_, false, names, -kDay, 30 * kDay, 4)
              && issue(c->wrongName_, "wrong-name.invalid", &c->ca_, false, "DNS:wrong-name.invalid", -kDay, 30 * kDay, 5)
              && issue(c->expired_, "localhost", &c->ca_, false, names, -10 * kDay, -kDay, 6);
    ERR_clear_error();
    if (!ok)
        return nullptr;
    return c;
}

}  // namespace testbank
