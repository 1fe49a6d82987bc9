#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// A request that can protect its body (when `crypt` is set) and reads every
// reply as the protected format {"RSP": text}. requestWithURL, inherited,
// still makes a plain QMXHTTPRequest.
class QMXCryptHttpRequest : public QMXHTTPRequest {
public:
    bool crypt() const { return crypt_; }
    void setCrypt(bool v) { crypt_ = v; }

    kit::net::Connection::Request urlRequest() const override;
    std::optional<QString> responseString() const override;

    // The message-protection codec with the message key and vector; by default
    // `QMXCryptHttpCodec` (tests may replace it). Without one a protected body cannot be sent (the
    // exchange fails rather than going out in clear) and no reply is readable.
    struct Codec {
        std::function<std::optional<QByteArray>(const QByteArray& plain)> protect;
        std::function<std::optional<QString>(const QByteArray& protectedText)> unprotect;
    };
    static void setCodec(Codec codec);

private:
    bool crypt_ = false;
};
