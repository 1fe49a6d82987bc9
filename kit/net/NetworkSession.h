#pragma once

#include "kit/net/TrustPolicy.h"

#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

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
    // Waits for the system's anchors when they are still being read.
    QSslConfiguration sslConfiguration();
    // The system's anchors take Qt a long while to read (hundreds of files):
    // they are read once, on a worker thread, so that the first exchange of a
    // start does not hold up the first frame. `then` runs on the main thread
    // once sslConfiguration() answers at once: right away when it already
    // does (or when there is no application to come back to), else from the
    // event loop.
    bool sslConfigurationReady() const { return sslConfig_.has_value(); }
    void whenSslConfigurationReady(std::function<void()> then);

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
    // The system's anchors: read on the worker when none is running yet.
    void startReadingSystemAnchors();
    // On the main thread: the system's anchors are read (or were waited for).
    void systemAnchorsRead();
    void waitForSystemAnchors();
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
    // Read once for the process: the system's store does not change under it.
    std::optional<QList<QSslCertificate>> systemAnchors_;
    std::future<QList<QSslCertificate>> systemAnchorsRead_;
    // Lives on the main thread: the worker's answer is delivered through it.
    std::unique_ptr<QObject> receiver_;
    std::vector<std::function<void()>> whenReady_;
    bool exitRoutineAdded_ = false;
};

}  // namespace kit::net
