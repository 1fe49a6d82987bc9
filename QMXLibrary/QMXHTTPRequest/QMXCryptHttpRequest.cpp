#include "QMXLibrary/QMXHTTPRequest/QMXCryptHttpRequest.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/EXT/Crypt/QMXCryptHttpCodec.h"

#include <QStringDecoder>

namespace {
QMXCryptHttpRequest::Codec& codec()
{
    // The library's protection codec under the message key and vector.
    static QMXCryptHttpRequest::Codec c{&QMXCryptHttpCodec::protectedBody, &QMXCryptHttpCodec::unprotect};
    return c;
}
}  // namespace

void QMXCryptHttpRequest::setCodec(Codec c)
{
    codec() = std::move(c);
}

kit::net::Connection::Request QMXCryptHttpRequest::urlRequest() const
{
    kit::net::Connection::Request r = QMXHTTPRequest::urlRequest();
    if (!crypt_)
        return r;
    std::optional<QByteArray> body;
    if (auto protect = codec().protect)
        body = protect(postData().value_or(QByteArray()));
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
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(*receivedData());
    if (decoder.hasError())
        return std::nullopt;
    const QVariant value = QMXJSON::JSONValue(text);
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant rsp = value.toMap().value(QStringLiteral("RSP"));
    if (rsp.typeId() != QMetaType::QString)
        return std::nullopt;
    auto unprotect = codec().unprotect;
    if (!unprotect)
        return std::nullopt;
    return unprotect(rsp.toString().toUtf8());
}
