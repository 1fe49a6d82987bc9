/*
 * Posts bytes through the inherited sendRequest() and hands the parsed JSON reply, or the failed
 * request, to the callbacks stored last. Either way the request is released here, at a different
 * moment on each path.
 */
#include "QMXLibrary/QMXHTTPRequest/BankNetRequestUtil.h"

#include "QMXLibrary/Additions/QMXJSON.h"

BankNetRequestUtil& BankNetRequestUtil::sharedInstance()
{
    // Created once, also when first calls race, and never destroyed.
    static BankNetRequestUtil* instance = new BankNetRequestUtil();
    return *instance;
}

void BankNetRequestUtil::startRequestWithUrl(const QString& url, const QByteArray& postData, SuccessCallback success,
                                             RequestFailCallback fail)
{
    sendRequest(url, postData, QMXHTTPRequest::selector(&BankNetRequestUtil::finished),
                QMXHTTPRequest::selector(&BankNetRequestUtil::failed));
    setSuccessBlock(std::move(success));
    requestFailBlock_ = std::move(fail);
}

void BankNetRequestUtil::finished(QMXHTTPRequest* request)
{
    // Parsed before release(), because the reply bytes belong to the request.
    const QVariant reply = QMXJSON::JSONValue(request->responseData());
    release(request);
    // The block is copied, so a callback that starts another request can replace the stored one
    // while it runs.
    if (auto block = SuccessBlock())
        block(reply);
}

void BankNetRequestUtil::failed(QMXHTTPRequest* request)
{
    // The callback receives the request; it stays alive until the callback returns.
    if (auto block = requestFailBlock_)
        block(request);
    release(request);
}

QVariantMap BankNetRequestUtil::toDict() const
{
    QVariantMap dict;
    // An unset callback is entered as an invalid QVariant.
    putField(dict, "_requestFailBlock", requestFailBlock_ ? QVariant::fromValue(requestFailBlock_) : QVariant());
    return dict;
}
