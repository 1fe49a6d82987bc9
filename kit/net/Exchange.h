#pragma once

#include "kit/net/Failure.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace kit::net {

// One HTTP(S) exchange as the layers above see it. Connection is the one over
// the network; ConnectionFactory decides which kind the layers above get.
// The contract every kind keeps: callbacks run on the main thread, never from
// inside start(): headers once, then each body piece, then either completion
// (whatever the HTTP status) or failure. cancel() and destruction end the
// exchange without any further callback; a callback may destroy its own
// exchange. Redirects are not followed (a 3xx completes).
class Exchange {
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

    virtual ~Exchange() = default;

    // Starts the exchange; on a running one, cancels it first.
    virtual void start() = 0;
    virtual void cancel() = 0;
    virtual bool isRunning() const = 0;

    virtual const Request& request() const = 0;
    virtual const Head& head() const = 0;
    virtual qint64 receivedBytes() const = 0;

    // Why a request fails before anything is sent (not http(s), the device
    // offline, a host that is not the configured server); none when it may go.
    static std::optional<Failure> refusalBeforeSending(const Request& request);

protected:
    Exchange() = default;
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
};

}  // namespace kit::net
