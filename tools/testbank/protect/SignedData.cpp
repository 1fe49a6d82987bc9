/*
 * Parses a DER CMS message, checks its chain and signature against a store holding one CA
 * certificate, then copies out the signed content and the signer's common name. Each step that
 * fails sets the error text and returns at once, so a caller looks at the error before the other
 * fields.
 */
#include "tools/testbank/protect/SignedData.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace testbank::protect {

namespace {

// The destructor frees the pointer on every return path. An owner must not be copied, or both
// copies would free the same object.
template <typename T, void (*Free)(T*)>
struct Owned {
    T* p = nullptr;
    ~Owned()
    {
        if (p)
            Free(p);
    }
};

// Frees the stack alone. The certificates in it still belong to the CMS structure, which releases
// them itself.
void freeStack(STACK_OF(X509)* s) { sk_X509_free(s); }

}  // namespace

SignedData::Verified SignedData::verify(const std::string& der, const std::string& caDer)
{
    Verified v;
    // d2i_X509 moves the pointer it is given past the bytes it reads, hence a separate variable.
    const auto* caBytes = reinterpret_cast<const unsigned char*>(caDer.data());
    Owned<X509, X509_free> ca{d2i_X509(nullptr, &caBytes, static_cast<long>(caDer.size()))};
    if (!ca.p) {
        v.error = "no signers' CA";
        return v;
    }
    // The BIO reads der in place without copying it, so der has to outlive it.
    Owned<BIO, BIO_free_all> in{BIO_new_mem_buf(der.data(), static_cast<int>(der.size()))};
    Owned<CMS_ContentInfo, CMS_ContentInfo_free> cms{in.p ? d2i_CMS_bio(in.p, nullptr) : nullptr};
    if (!cms.p) {
        v.error = "SIGN_DATA is no SignedData";
        return v;
    }
    Owned<X509_STORE, X509_STORE_free> store{X509_STORE_new()};
    Owned<BIO, BIO_free_all> out{BIO_new(BIO_s_mem())};
    if (!store.p || !out.p || X509_STORE_add_cert(store.p, ca.p) != 1) {
        v.error = "OpenSSL";
        return v;
    }
    // The test certificates carry no purpose: the chain and the signature are judged.
    X509_STORE_set_purpose(store.p, X509_PURPOSE_ANY);
    if (CMS_verify(cms.p, nullptr, store.p, nullptr, out.p, CMS_BINARY) != 1) {
        v.error = "signature does not verify";
        return v;
    }
    char* data = nullptr;
    // data points into the buffer of out and is copied before that BIO goes.
    const long n = BIO_get_mem_data(out.p, &data);
    v.content.assign(data, static_cast<size_t>(n));
    Owned<STACK_OF(X509), freeStack> signers{CMS_get0_signers(cms.p)};
    // A name is taken only from a message with exactly one signer. With none or several the error
    // is set, although content is already filled.
    X509* signer = signers.p && sk_X509_num(signers.p) == 1 ? sk_X509_value(signers.p, 0) : nullptr;
    X509_NAME* subject = signer ? X509_get_subject_name(signer) : nullptr;
    const int at = subject ? X509_NAME_get_index_by_NID(subject, NID_commonName, -1) : -1;
    unsigned char* cn = nullptr;
    const int len = at >= 0 ? ASN1_STRING_to_UTF8(&cn, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at))) : -1;
    if (len < 0) {
        v.error = "signer has no common name";
        return v;
    }
    v.commonName.assign(reinterpret_cast<char*>(cn), static_cast<size_t>(len));
    OPENSSL_free(cn);
    return v;
}

}  // namespace testbank::protect
