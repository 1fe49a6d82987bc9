/*
 * Sends the logout and version requests and turns their outcome into callbacks or alerts. Both go
 * through sendRequest, which stores the request in requests_ and names one handler for success and
 * one for failure. The handler reads what it needs from the request, hands it to release, and only
 * then calls the stored block or goes on to an alert. A version reply leads to showVersionAlert
 * and, once a button is pressed, to alertView, which works with the address kept in versionUrl_.
 */
#include "QMXLibrary/QMXHTTPRequest/QMXNetRequestUtil.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/QMXHTTPRequest/QMXVersionPostDo.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kit/core/AlertPresenter.h"
#include "kit/core/RunLoop.h"

#include <QUrl>

#include <algorithm>

// weakFactory_ is declared last and so destroyed first: posted version checks and open alerts
// already find a null pointer when requests_ is torn down and its requests are cancelled.
QMXNetRequestUtil::~QMXNetRequestUtil() = default;

// The returned pointer does not own the request, which lives in requests_ until release. The
// selectors reach their handlers because this object, set as the delegate, is of the handlers'
// class.
QMXHTTPRequest* QMXNetRequestUtil::sendRequest(const QString& url, const QByteArray& body,
                                               QMXHTTPRequest::Selector finish, QMXHTTPRequest::Selector fail)
{
    auto request = QMXHTTPRequest::requestWithURL(url);
    request->setRequestMethod(QStringLiteral("POST"));
    request->setDelegate(this);
    request->setTimeoutInterval(30);
    request->setContentType(QStringLiteral("text/xml"));
    request->setCharType(QStringLiteral("charset=UTF-8"));
    if (!body.isEmpty())
        request->appendPostData(body);
    request->setDidFinishSelector(std::move(finish));
    request->setDidFailSelector(std::move(fail));
    QMXHTTPRequest* raw = request.get();
    // Stored before start, so that release can find the request whenever its handler runs.
    requests_.push_back(std::move(request));
    raw->start();
    return raw;
}

// An unknown or already released pointer changes nothing. The request leaves requests_ at once,
// but its destruction waits for the posted task; the shared_ptr capture keeps that task copyable,
// which a unique_ptr would not.
void QMXNetRequestUtil::release(QMXHTTPRequest* request)
{
    auto it = std::find_if(requests_.begin(), requests_.end(), [&](const auto& r) { return r.get() == request; });
    if (it == requests_.end())
        return;
    // Destroyed after its own callback has returned.
    std::shared_ptr<QMXHTTPRequest> doomed(std::move(*it));
    requests_.erase(it);
    kit::core::RunLoop::main().post([doomed] {});
}

// There is one pair of blocks per object, read when the reply arrives, so a later call replaces
// the pair for a request still running too.
void QMXNetRequestUtil::startSafeQuitRequestWithUrl(const QString& url, SuccessCallback success, FailCallback fail)
{
    successBlock_ = std::move(success);
    failBlock_ = std::move(fail);
    sendRequest(url, {}, QMXHTTPRequest::selector(&QMXNetRequestUtil::safeQuitRequestDone),
                QMXHTTPRequest::selector(&QMXNetRequestUtil::safeQuitRequestFail));
}

void QMXNetRequestUtil::safeQuitRequestDone(QMXHTTPRequest* request)
{
    const QVariant reply = QMXJSON::JSONValue(request->responseData());
    release(request);
    // Calls a copy, so the block may replace successBlock_ while it runs.
    if (auto block = successBlock_)
        block(reply);
}

void QMXNetRequestUtil::safeQuitRequestFail(QMXHTTPRequest* request)
{
    const auto error = request->error();
    release(request);
    if (auto block = failBlock_)
        block(error);
}

void QMXNetRequestUtil::versionControlWithUrl(const QString& url)
{
    // The task holds its own copy of the URL, and the weak pointer makes it do nothing if this
    // object is gone by then.
    kit::core::RunLoop::main().post([weak = weakFactory_.getWeakPtr(), url] {
        if (auto* self = weak.get())
            self->startVersionRequestWithUrl(url);
    });
}

void QMXNetRequestUtil::startVersionRequestWithUrl(const QString& url)
{
    QMXVersionPostDo body;
    sendRequest(url, body.toJson().toUtf8(), QMXHTTPRequest::selector(&QMXNetRequestUtil::StartVersionRequestDone),
                QMXHTTPRequest::selector(&QMXNetRequestUtil::StartVersionRequestFail));
}

void QMXNetRequestUtil::StartVersionRequestDone(QMXHTTPRequest* request)
{
    const QVariant reply = QMXJSON::JSONValue(request->responseData());
    release(request);
    // Only a JSON object can hold the version fields; any other reply ends the check without an
    // alert.
    if (reply.typeId() == QMetaType::QVariantMap)
        showVersionAlert(QMXVersionGetDo::initVersionGetDoWith(reply.toMap()));
}

void QMXNetRequestUtil::StartVersionRequestFail(QMXHTTPRequest* request)
{
    const auto error = request->error();
    release(request);
    requestError(error);
}

void QMXNetRequestUtil::showVersionAlert(const QMXVersionGetDo& version)
{
    // Kept for alertView, which runs later and receives only the tag and the button index.
    versionUrl_ = version.versionUrl();
    kit::core::AlertSpec alert;
    alert.message = version.versionMsg();
    int tag = 0;
    if (version.versionStauts() == QLatin1String("1")) {
        alert.cancelButton = QStringLiteral("取消");
        alert.otherButtons = {QStringLiteral("确定")};
        tag = kOptionalUpdateTag;
    } else if (version.versionStauts() == QLatin1String("2")) {
        alert.otherButtons = {QStringLiteral("确定")};
        tag = kRequiredUpdateTag;
    } else {
        return;
    }
    // The alert reaches this object only while it lives.
    kit::core::AlertPresenter::shared().present(alert, [weak = weakFactory_.getWeakPtr(), tag](int index) {
        if (auto* self = weak.get())
            self->alertView(tag, index);
    });
}

void QMXNetRequestUtil::alertView(int tag, int buttonIndex)
{
    // 1001: "取消" 0, "确定" 1; 1002: "确定" 0.
    const bool confirmed = (tag == kOptionalUpdateTag && buttonIndex == 1) || (tag == kRequiredUpdateTag && buttonIndex == 0);
    if (!confirmed)
        return;
    // The address comes from the server: only a secure web address is opened.
    const QUrl url(versionUrl_, QUrl::StrictMode);
    // Strict parsing rejects a malformed address instead of repairing it. The host check refuses
    // text such as "https:file", which names no host.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
        QMXUtil::showLog(QStringLiteral("refused download address ") + versionUrl_);
        return;
    }
    QMXUtil::openAppDownloadURL(versionUrl_);
}

// A missing error counts as Other and gets the general message; only TimedOut and NotConnected
// have texts of their own.
void QMXNetRequestUtil::requestError(const std::optional<kit::net::Failure>& error)
{
    using kit::net::FailureKind;
    const FailureKind kind = error ? error->kind : FailureKind::Other;
    // A refused server certificate has had its own alert already.
    if (kind == FailureKind::Trust)
        return;
    QString message;
    if (kind == FailureKind::TimedOut)
        message = QStringLiteral("请求超时!");
    else if (kind == FailureKind::NotConnected)
        message = QStringLiteral("没有可用的网络链接,\n请检查网络链接!");
    else
        message = QStringLiteral("无法链接到服务器!");
    QMXUtil::showAlert(QStringLiteral("温馨提示"), message);
}

QVariantMap QMXNetRequestUtil::toDict() const
{
    QVariantMap dict;
    putField(dict, "_successBlock", successBlock_ ? QVariant::fromValue(successBlock_) : QVariant());
    putField(dict, "_failBlock", failBlock_ ? QVariant::fromValue(failBlock_) : QVariant());
    putField(dict, "_versionUrl", versionUrl_.isNull() ? QVariant() : QVariant(versionUrl_));
    return dict;
}
