#include "tools/keysim/KeyFactory.h"

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace keysim {

namespace {

QByteArray toDer(X509* cert)
{
    unsigned char* buf = nullptr;
    const int len = i2d_X509(cert, &buf);
    if (len <= 0)
        return {};
    QByteArray out(reinterpret_cast<const char*>(buf), len);
    OPENSSL_free(buf);
    return out;
}

X509_NAME* makeName(const QString& commonName)
{
    X509_NAME* name = X509_NAME_new();
    const QByteArray cn = commonName.toUtf8();
    if (!name || X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                            reinterpret_cast<const unsigned char*>(cn.constData()),
                                            static_cast<int>(cn.size()), -1, 0) != 1) {
        X509_NAME_free(name);
        return nullptr;
    }
    return name;
}

// A CA certificate says so; verifiers refuse a version-3 issuer without it.
bool markAsCa(X509* cert)
{
    BASIC_CONSTRAINTS* bc = BASIC_CONSTRAINTS_new();
    if (!bc)
        return false;
    bc->ca = 1;
    const bool ok = X509_add1_ext_i2d(cert, NID_basic_constraints, bc, 1, X509V3_ADD_DEFAULT) == 1;
    BASIC_CONSTRAINTS_free(bc);
    return ok;
}

std::optional<QByteArray> build(const RsaKey& subjectKey, const QString& commonName, EVP_PKEY* signer,
                                X509_NAME* issuerName, long fromDays, long toDays, long serial, bool ca = false)
{
    if (!subjectKey.isValid() || !signer || !issuerName)
        return std::nullopt;
    X509* cert = X509_new();
    X509_NAME* subject = makeName(commonName);
    bool ok = cert && subject && X509_set_version(cert, 2) == 1
              && ASN1_INTEGER_set(X509_get_serialNumber(cert), serial) == 1
              && X509_set_subject_name(cert, subject) == 1 && X509_set_issuer_name(cert, issuerName) == 1
              && X509_gmtime_adj(X509_getm_notBefore(cert), fromDays * 86400L)
              && X509_gmtime_adj(X509_getm_notAfter(cert), toDays * 86400L)
              && X509_set_pubkey(cert, subjectKey.handle()) == 1 && (!ca || markAsCa(cert))
              && X509_sign(cert, signer, EVP_sha256()) > 0;
    std::optional<QByteArray> out;
    if (ok)
        out = toDer(cert);
    X509_NAME_free(subject);
    X509_free(cert);
    if (out && out->isEmpty())
        return std::nullopt;
    return out;
}

}  // namespace

std::optional<QByteArray> KeyFactory::selfSigned(const RsaKey& key, const QString& commonName, long validFromDays,
                                                 long validToDays)
{
    X509_NAME* name = makeName(commonName);
    auto out = build(key, commonName, key.handle(), name, validFromDays, validToDays, 1, true);
    X509_NAME_free(name);
    return out;
}

std::optional<QByteArray> KeyFactory::issue(const RsaKey& subjectKey, const QString& commonName, const RsaKey& caKey,
                                            const QByteArray& caDer, long validFromDays, long validToDays,
                                            long serial)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(caDer.constData());
    X509* ca = d2i_X509(nullptr, &p, static_cast<long>(caDer.size()));
    if (!ca)
        return std::nullopt;
    auto out = build(subjectKey, commonName, caKey.handle(), X509_get_subject_name(ca), validFromDays,
                     validToDays, serial);
    X509_free(ca);
    return out;
}

}  // namespace keysim
