#include "QMXLibrary/QMXHTTPRequest/QMXCryptHttpRequest.h"

#include "QMXLibrary/EXT/Crypt/QMXCryptHttpCodec.h"

kit::net::Exchange::Request QMXCryptHttpRequest::urlRequest() const
{
    kit::net::Exchange::Request r = QMXHTTPRequest::urlRequest();
    if (!crypt_)
        return r;
    std::optional<QByteArray> body = QMXCryptHttpCodec::protectedBody(postData().value_or(QByteArray()));
    if (!body) {
        // Never send in clear what was meant to be protected: an empty URL
        // makes the exchange fail.
        r.url = QUrl();
        r.body.clear();
        return r;
    }
    r.body = *body;
    return r;
}

std::optional<QString> QMXCryptHttpRequest::responseString() const
{
    if (!receivedData() || error())
        return std::nullopt;
    return QMXCryptHttpCodec::replyString(*receivedData());
}

QVariantMap QMXCryptHttpRequest::toDict() const
{
    QVariantMap dict;
    putField(dict, "_crypt", crypt_);
    return dict;
}
