#pragma once

#include "kit/core/WeakPtr.h"

#include <QByteArray>
#include <QVariantMap>

class QMXHTTPRequest;

// Receiver of a request's operations; every operation is optional. The
// request sends only the two `request` operations and the operations named
// by its finish and fail selectors; the others are declared for delegates.
class QMXHTTPRequestDelegate {
public:
    virtual ~QMXHTTPRequestDelegate() = default;

    virtual void requestStarted(QMXHTTPRequest*) {}
    // request:didReceiveResponseHeaders:
    virtual void request(QMXHTTPRequest*, const QVariantMap& /*responseHeaders*/) {}
    // request:didReceiveData:
    virtual void request(QMXHTTPRequest*, const QByteArray& /*data*/) {}
    virtual void requestFinished(QMXHTTPRequest*) {}
    virtual void requestFailed(QMXHTTPRequest*) {}
    virtual void authenticationNeededForRequest(QMXHTTPRequest*) {}
    virtual void proxyAuthenticationNeededForRequest(QMXHTTPRequest*) {}

    // The request holds its delegate through this.
    kit::core::WeakPtr<QMXHTTPRequestDelegate> delegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    kit::core::WeakPtrFactory<QMXHTTPRequestDelegate> weakFactory_{this};
};
