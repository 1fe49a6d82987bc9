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

    // Created on first use. The session owns it and ends it in a defined
    // order before the application goes (see tearDown).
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
    // A fresh manager and cookie jar (tests): the old one ends at once, its
    // running exchanges failing.
    void reset();

    NetworkSession(const NetworkSession&) = delete;
    NetworkSession& operator=(const NetworkSession&) = delete;

private:
    NetworkSession();
    ~NetworkSession();
    void loadAnchors();
    // Ends the manager, synchronously: its replies (aborted, so their
    // exchanges fail), its kept-alive connections and worker thread, then
    // the manager. Run first thing as the application shuts down, while
    // Qt's services are still whole; left to the application's own child
    // deletion, the worker thread's objects could outlive it and leak.
    void tearDown();
    static void tearDownAtExit();

    QPointer<QNetworkAccessManager> manager_;
    std::unique_ptr<TrustPolicy> policy_;
    QList<QSslCertificate> extraAnchors_;
    std::optional<QSslConfiguration> sslConfig_;
    bool exitRoutineAdded_ = false;
};

}  // namespace kit::net
