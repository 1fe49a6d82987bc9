#pragma once

#include "kit/net/Failure.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace kit::net {

// One HTTP(S) exchange on the shared NetworkSession. Callbacks run on the main
// thread, never from inside start(): headers once, then each body piece, then
// either completion (whatever the HTTP status) or failure. cancel() and
// destruction end the exchange without any further callback; a callback may
// destroy its own Connection. Redirects are not followed (a 3xx completes).
class Connection {
public:
    using HeaderList = QList<QPair<QByteArray, QByteArray>>;

    struct Request {
        QUrl url;
        QByteArray method = "GET";
        HeaderList headers;
        QByteArray body;
        // Our own limit for the whole exchange, on the run loop's clock.
        double timeoutSeconds = 60.0;
        // When not empty, an https server is trusted only for these hosts.
        QStringList trustedHosts;
        // A reply body larger than this fails the exchange (kind Other).
        qint64 maxBodyBytes = 64LL * 1024 * 1024;
    };

    struct Head {
        int status = 0;
        HeaderList headers;
        // First value of a header, case-insensitive; empty when absent.
        QByteArray value(const QByteArray& name) const;
    };

    struct Callbacks {
        std::function<void(const Head&)> onHeaders;
        std::function<void(const QByteArray&)> onData;
        std::function<void(int status)> onComplete;
        std::function<void(const Failure&)> onFailure;
    };

    explicit Connection(Request request, Callbacks callbacks = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Starts the exchange; on a running one, cancels it first.
    void start();
    void cancel();
    bool isRunning() const;

    const Request& request() const;
    const Head& head() const;
    qint64 receivedBytes() const;

    // How a QNetworkReply error code is reported.
    static FailureKind failureKindFor(int networkError);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace kit::net
