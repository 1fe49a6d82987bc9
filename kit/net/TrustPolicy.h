#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace kit::net {

// Decides whether a presented certificate chain may be trusted for a host:
// the standard X.509 path validation against the trust anchors (signature,
// validity, purpose "TLS server", name match), and then the host rule: when a
// list of allowed hosts is given, the host must be one of them.
class TrustPolicy {
public:
    enum class Verdict { Trusted, NoChain, ChainRejected, HostRejected };
    struct Decision {
        Verdict verdict = Verdict::NoChain;
        QString reason;
        bool trusted() const { return verdict == Verdict::Trusted; }
    };

    // useSystemAnchors: include the system's trust store.
    explicit TrustPolicy(bool useSystemAnchors = true);
    ~TrustPolicy();
    TrustPolicy(const TrustPolicy&) = delete;
    TrustPolicy& operator=(const TrustPolicy&) = delete;

    // Adds the certificates of a PEM text (or one DER certificate); answers how
    // many were added.
    int addAnchors(const QByteArray& pemOrDer);
    int addAnchorFile(const QString& path);
    // The extra anchors (not the system's), DER encoded.
    const QList<QByteArray>& extraAnchors() const { return extra_; }

    // chainDer: leaf first, as the server presented it.
    Decision evaluate(const QList<QByteArray>& chainDer, const QString& host,
                      const QStringList& allowedHosts = {}) const;

    static bool hostAllowed(const QString& host, const QStringList& allowedHosts);

private:
    struct Store;
    std::unique_ptr<Store> store_;
    QList<QByteArray> extra_;
};

const char* toString(TrustPolicy::Verdict verdict);

}  // namespace kit::net
