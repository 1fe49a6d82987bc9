#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A request that can protect its body (when `crypt` is set) and reads every
// reply as the protected format {"RSP": text}. requestWithURL, inherited,
// still makes a plain QMXHTTPRequest.
class QMXCryptHttpRequest : public QMXHTTPRequest {
public:
    bool crypt() const { return crypt_; }
    void setCrypt(bool v) { crypt_ = v; }

    kit::net::Exchange::Request urlRequest() const override;
    std::optional<QString> responseString() const override;
    QVariantMap toDict() const override;

private:
    bool crypt_ = false;
};
