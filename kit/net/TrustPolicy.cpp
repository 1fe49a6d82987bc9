/*
 * Validates certificate chains with OpenSSL against a store of anchors. Anchors enter the store
 * from the system's default paths or through addAnchors(), which also keeps a DER copy of each so
 * that other code can build its own list from them. evaluate() parses the presented chain, lets
 * OpenSSL verify path, purpose and name, and applies the host rule last. The functions that touch
 * the store clear OpenSSL's error queue before they finish, so leftovers do not confuse later
 * calls on the same thread.
 */
#include "kit/net/TrustPolicy.h"

#include <QFile>
#include <QHostAddress>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace kit::net {

namespace {
struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

X509Ptr fromDer(const QByteArray& der)
{
    // d2i_X509 moves p past the bytes it read, which is what makes the check for trailing bytes
    // possible.
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    X509* x = d2i_X509(nullptr, &p, der.size());
    // Trailing bytes after the certificate mean it is not one certificate.
    if (x && p != reinterpret_cast<const unsigned char*>(der.constData()) + der.size()) {
        X509_free(x);
        x = nullptr;
    }
    return X509Ptr(x);
}

QByteArray toDer(X509* x)
{
    // The first call only measures. The second writes and advances the pointer it is given, so it
    // gets p and not the array's own pointer.
    int len = i2d_X509(x, nullptr);
    if (len <= 0)
        return {};
    QByteArray out(len, Qt::Uninitialized);
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    i2d_X509(x, &p);
    return out;
}
}  // namespace

struct TrustPolicy::Store {
    X509_STORE* store = X509_STORE_new();
    ~Store() { X509_STORE_free(store); }
};

TrustPolicy::TrustPolicy(bool useSystemAnchors) : store_(std::make_unique<Store>())
{
    if (useSystemAnchors)
        X509_STORE_set_default_paths(store_->store);
    ERR_clear_error();
}

TrustPolicy::~TrustPolicy() = default;

int TrustPolicy::addAnchors(const QByteArray& pemOrDer)
{
    int added = 0;
    auto add = [&](X509* x) {
        // extra_ grows only when the store took the certificate. The store holds its own
        // reference, so the caller still frees x.
        if (X509_STORE_add_cert(store_->store, x) == 1) {
            extra_.append(toDer(x));
            ++added;
        }
    };
    if (pemOrDer.contains("-----BEGIN")) {
        BIO* bio = BIO_new_mem_buf(pemOrDer.constData(), static_cast<int>(pemOrDer.size()));
        // A PEM file holds a bounded number of certificates; read them all.
        for (int i = 0; i < 1000; ++i) {
            X509Ptr x(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
            // The end of the text also shows up as a failed read. A broken block stops the loop
            // too, but the certificates added before it stay.
            if (!x)
                break;
            add(x.get());
        }
        BIO_free(bio);
    } else if (auto x = fromDer(pemOrDer)) {
        add(x.get());
    }
    ERR_clear_error();
    return added;
}

int TrustPolicy::addAnchorFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives 0, just like one without a usable certificate, so the
    // count alone does not tell them apart.
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // Certificate files are small; refuse anything unreasonable.
    if (f.size() > 4 * 1024 * 1024)
        return 0;
    return addAnchors(f.readAll());
}

bool TrustPolicy::hostAllowed(const QString& host, const QStringList& allowedHosts)
{
    if (allowedHosts.isEmpty())
        return true;
    for (const QString& h : allowedHosts) {
        if (!h.isEmpty() && h.compare(host, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

TrustPolicy::Decision TrustPolicy::evaluate(const QList<QByteArray>& chainDer, const QString& host,
                                            const QStringList& allowedHosts) const
{
    if (chainDer.isEmpty())
        return {Verdict::NoChain, "no certificate presented"};
    if (host.isEmpty())
        return {Verdict::HostRejected, "no host"};

    X509Ptr leaf = fromDer(chainDer.first());
    if (!leaf)
        return {Verdict::ChainRejected, "unreadable certificate"};
    STACK_OF(X509)* untrusted = sk_X509_new_null();
    // The stack only borrows its pointers and sk_X509_free() does not free the certificates, so
    // keep must own them until verification is over.
    std::vector<X509Ptr> keep;
    for (qsizetype i = 1; i < chainDer.size(); ++i) {
        X509Ptr x = fromDer(chainDer[i]);
        if (!x) {
            sk_X509_free(untrusted);
            return {Verdict::ChainRejected, "unreadable certificate"};
        }
        // These certificates may help to build a path to an anchor, but being presented does not
        // make them anchors.
        sk_X509_push(untrusted, x.get());
        keep.push_back(std::move(x));
    }

    // Starts out rejected, so only a successful X509_verify_cert() can turn the verdict into
    // Trusted.
    Decision decision{Verdict::ChainRejected, {}};
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    if (ctx && X509_STORE_CTX_init(ctx, store_->store, leaf.get(), untrusted) == 1) {
        X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
        X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
        const QByteArray hostBytes = host.toUtf8();
        QHostAddress address;
        bool nameSet = address.setAddress(host)
                           ? X509_VERIFY_PARAM_set1_ip_asc(param, hostBytes.constData()) == 1
                           : X509_VERIFY_PARAM_set1_host(param, hostBytes.constData(), hostBytes.size()) == 1;
        if (!nameSet) {
            decision.reason = "host name not usable";
        } else if (X509_verify_cert(ctx) == 1) {
            decision.verdict = Verdict::Trusted;
        } else {
            decision.reason = QString::fromLatin1(X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx)));
        }
    } else {
        decision.reason = "verification could not start";
    }
    X509_STORE_CTX_free(ctx);
    sk_X509_free(untrusted);
    ERR_clear_error();

    // The chain must verify first; then only the allowed hosts pass.
    if (decision.trusted() && !hostAllowed(host, allowedHosts))
        return {Verdict::HostRejected, "host " + host + " is not the configured server"};
    return decision;
}

const char* toString(TrustPolicy::Verdict verdict)
{
    switch (verdict) {
    case TrustPolicy::Verdict::Trusted: return "Trusted";
    case TrustPolicy::Verdict::NoChain: return "NoChain";
    case TrustPolicy::Verdict::ChainRejected: return "ChainRejected";
    case TrustPolicy::Verdict::HostRejected: return "HostRejected";
    }
    return "?";
}

}  // namespace kit::net
