#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXWeakTarget.h"

#include <QByteArray>
#include <QVariantMap>

class QMXHTTPRequest;

// Receiver of a request's operations; every operation is optional. The
// request sends only the two `request` operations and the operations named
// by its finish and fail selectors; the others are declared for delegates.
class QMXHTTPRequestDelegate : public QMXWeakTarget {
public:
    ~QMXHTTPRequestDelegate() override = default;

    virtual void requestStarted(QMXHTTPRequest*) {}
    // request:didReceiveResponseHeaders:
    virtual void request(QMXHTTPRequest*, const QVariantMap& /*responseHeaders*/) {}
    // request:didReceiveData:
    virtual void request(QMXHTTPRequest*, const QByteArray& /*data*/) {}
    virtual void requestFinished(QMXHTTPRequest*) {}
    virtual void requestFailed(QMXHTTPRequest*) {}
    virtual void authenticationNeededForRequest(QMXHTTPRequest*) {}
    virtual void proxyAuthenticationNeededForRequest(QMXHTTPRequest*) {}
};
