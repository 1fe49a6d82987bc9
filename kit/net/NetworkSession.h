#pragma once

#include "kit/net/TrustPolicy.h"

#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkCookieJar;

namespace kit::net {

// The client's one HTTP session: one QNetworkAccessManager (kept-alive
// connections, no cache, no proxy guessing) and one cookie jar, so requests
// and downloads share the server session. Trust anchors are the system's plus
// the CA files listed in the setting "net.caFiles". Main thread only.
class NetworkSession {
public:
    static NetworkSession& shared();

    // Created on first use (a QCoreApplication must exist).
    QNetworkAccessManager& manager();
    QNetworkCookieJar& cookieJar();

    TrustPolicy& trustPolicy();
    // TLS settings every exchange uses: the anchors above, peer verification on.
    QSslConfiguration sslConfiguration();

    // Re-reads the anchor files from the settings (start-up, tests).
    void reloadTrustAnchors();

    // Whether the device reaches the internet: Reachability's answer (unknown
    // counts as online). setOnline is the short form for tests: false is not
    // reachable, true reachable over Wi-Fi, none unknown.
    bool isOnline() const;
    void setOnline(std::optional<bool> online);

    // Drops kept-alive connections (tests before stopping a server).
    void closeConnections();
    // A fresh manager and cookie jar (tests).
    void reset();

    NetworkSession(const NetworkSession&) = delete;
    NetworkSession& operator=(const NetworkSession&) = delete;

private:
    NetworkSession();
    ~NetworkSession();
    void loadAnchors();

    QPointer<QNetworkAccessManager> manager_;
    std::unique_ptr<TrustPolicy> policy_;
    QList<QSslCertificate> extraAnchors_;
    std::optional<QSslConfiguration> sslConfig_;
};

}  // namespace kit::net
