#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXNetRequestUtil.h"

#include <QByteArray>

// The shared general poster: bytes out, the reply's JSON value back. One
// object for the process; each call replaces the callbacks of the one
// before, so an earlier request's result reaches the latest callbacks.
class BankNetRequestUtil : public QMXNetRequestUtil {
public:
    using RequestFailCallback = std::function<void(QMXHTTPRequest* request)>;

    static BankNetRequestUtil& sharedInstance();

    void startRequestWithUrl(const QString& url, const QByteArray& postData, SuccessCallback success,
                             RequestFailCallback fail);
    void finished(QMXHTTPRequest* request);
    void failed(QMXHTTPRequest* request);

    QVariantMap toDict() const override;

private:
    BankNetRequestUtil() = default;
    RequestFailCallback requestFailBlock_;
};
