/*
 * Runs one HTTP exchange at a time and reports its progress first to optional blocks, then to a
 * delegate. start() builds the exchange from the stored fields; onHeaders() and onData() collect
 * the reply, and onComplete() or onFailure() ends it through reportEnd() and finishLoading().
 * Callbacks may destroy or restart the request, so the handlers hold a weak pointer, and the first
 * two also compare the exchange_ number. The activity flag and the wait view hooks are shared by
 * the whole process.
 */
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"

#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kit/core/Numbers.h"
#include "kit/core/Settings.h"
#include "kit/net/ConnectionFactory.h"

#include <QStringDecoder>
#include <QUrl>

namespace {

bool& activityFlag()
{
    static bool on = false;
    return on;
}

struct WaitViewHooks {
    std::function<void()> show;
    std::function<void()> hide;
};

WaitViewHooks& waitViewHooks()
{
    static WaitViewHooks hooks;
    return hooks;
}

// The host of the configured production base: the only host whose
// certificate the requests accept.
QString configuredHost()
{
    return QUrl(kit::core::Settings::shared().string("server.productionBase")).host();
}

}  // namespace

// The delegate's standard methods are the default selectors, so setting a delegate is enough to
// hear of the end.
QMXHTTPRequest::QMXHTTPRequest()
    : didFinishSelector_(selector(&QMXHTTPRequestDelegate::requestFinished)),
      didFailSelector_(selector(&QMXHTTPRequestDelegate::requestFailed))
{
}

QMXHTTPRequest::~QMXHTTPRequest()
{
    // Weak pointers go first, so a handler further up the stack sees that the request is gone and
    // returns without touching members.
    weakFactory_.invalidateWeakPtrs();
    // No callback may reach a destroyed request.
    connection_.reset();
    // Destroyed in mid-load, the request will get no end callback to clear the flag.
    if (isLoading_)
        setNetworkActivity(false);
}

std::unique_ptr<QMXHTTPRequest> QMXHTTPRequest::requestWithURL(const QString& url)
{
    auto request = std::make_unique<QMXHTTPRequest>();
    request->setUrlString(url);
    request->setRequestMethod(QStringLiteral("POST"));
    return request;
}

void QMXHTTPRequest::appendPostData(const QByteArray& data)
{
    // An absent body and an empty one differ: even appending no bytes turns the first into the
    // second.
    if (!postData_)
        postData_ = QByteArray();
    postData_->append(data);
}

// Virtual: QMXCryptHttpRequest starts from this result and swaps in a protected body.
kit::net::Exchange::Request QMXHTTPRequest::urlRequest() const
{
    kit::net::Exchange::Request r;
    r.url = QUrl(urlString_);
    // An unset method means GET; requestWithURL() sets POST.
    r.method = requestMethod_.isEmpty() ? QByteArray("GET") : requestMethod_.toUtf8();
    r.headers.append({QByteArray("Content-Type"), (contentType_ + ";" + charType_).toUtf8()});
    if (postData_)
        r.body = *postData_;
    r.timeoutSeconds = timeoutInterval_;
    r.trustedHosts = QStringList{configuredHost()};
    return r;
}

void QMXHTTPRequest::start()
{
    // On a restart the old exchange and its data are dropped before anything new is set up, so its
    // pieces cannot mix with the new reply.
    if (connection_) {
        connection_.reset();
        receivedData_.reset();
    }
    error_.reset();
    totalLength_ = 0;
    setNetworkActivity(true);
    // The callbacks hold a bare this, which is why the destructor resets connection_ explicitly.
    kit::net::Exchange::Callbacks callbacks{
        [this](const kit::net::Exchange::Head& head) { onHeaders(head); },
        [this](const QByteArray& piece) { onData(piece); },
        [this](int) { onComplete(); },
        [this](const kit::net::Failure& failure) { onFailure(failure); },
    };
    // The fields are read at this moment; changing URL, headers or body later affects only the
    // next start().
    connection_ = kit::net::ConnectionFactory::makeExchange(urlRequest(), std::move(callbacks));
    // A handler still on the stack for the previous exchange sees the new number and stops.
    ++exchange_;
    isLoading_ = true;
    connection_->start();
}

void QMXHTTPRequest::cancle()
{
    // Counts as a change of exchange, so a handler whose callback cancels the request reports
    // nothing further. No completion or failure callback is made from here.
    ++exchange_;
    if (connection_)
        connection_->cancel();
    setNetworkActivity(false);
    isLoading_ = false;
}

std::optional<QString> QMXHTTPRequest::responseString() const
{
    if (!receivedData_ || error_)
        return std::nullopt;
    // Stateless makes a multi-byte character cut off at the end an error instead of leaving it
    // pending, so a truncated text gives none.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens in the conversion to QString; with auto here, hasError() below would be
    // asked before any byte was decoded.
    QString text = decoder.decode(*receivedData_);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

void QMXHTTPRequest::onHeaders(const kit::net::Exchange::Head& head)
{
    auto self = weakFactory_.getWeakPtr();
    // If the block or delegate restarts or cancels the request, exchange_ moves on, say from 3 to
    // 4, and the rest of this handler must not touch the new exchange's state.
    const quint64 mine = exchange_;
    // A new head starts an empty buffer, dropping bytes collected so far.
    receivedData_ = QByteArray();
    QVariantMap headers;
    for (const auto& h : head.headers) {
        const QString name = QString::fromLatin1(h.first);
        const QString value = QString::fromUtf8(h.second);
        // Repeated headers are joined the way the platform's reply dictionary joins them.
        headers.insert(name, headers.contains(name) ? headers.value(name).toString() + ", " + value : value);
    }
    if (auto block = headersReceivedBlock_) {
        block(headers);
        if (!self || exchange_ != mine)
            return;
    }
    if (auto* d = delegate_.get()) {
        d->request(this, headers);
        if (!self || exchange_ != mine)
            return;
    }
    totalLength_ = kit::core::Numbers::parseLongLong(QString::fromLatin1(head.value("Content-Length")));
}

void QMXHTTPRequest::onData(const QByteArray& piece)
{
    auto self = weakFactory_.getWeakPtr();
    const quint64 mine = exchange_;
    if (!receivedData_)
        receivedData_ = QByteArray();
    // Appended before the callbacks run, so they see the total including this piece.
    receivedData_->append(piece);
    if (auto block = dataReceivedBlock_) {
        block(piece);
        if (!self || exchange_ != mine)
            return;
    }
    // Nothing follows the delegate call, so no check is needed after it.
    if (auto* d = delegate_.get())
        d->request(this, piece);
}

void QMXHTTPRequest::onComplete()
{
    // A reply without a body counts as empty rather than absent, so responseString() gives an
    // empty text and not none.
    if (!receivedData_)
        receivedData_ = QByteArray();
    reportEnd(completionBlock_, didFinishSelector_);
}

void QMXHTTPRequest::onFailure(const kit::net::Failure& failure)
{
    setNetworkActivity(false);
    if (failure.kind == kit::net::FailureKind::Trust) {
        // The server's certificate was refused. The exchange then ends on the
        // failure path (netFail adds no second alert), so waits do not hang.
        QMXUtil::showAlert(QStringLiteral("温馨提示"), QStringLiteral("服务器SSL证书已过期或证书非法"));
    }
    // Stored before reporting, because the callbacks read it: netFail() picks its message from
    // error(), and responseString() gives none once it is set.
    error_ = failure;
    reportEnd(failureBlock_, didFailSelector_);
}

// The slots are references to the members, so a selector replaced by the block is the one that is
// then called.
void QMXHTTPRequest::reportEnd(const RequestBlock& blockSlot, const Selector& selectorSlot)
{
    // Each callback may destroy the request or replace the other callbacks:
    // copies are taken only when they are about to run.
    auto self = weakFactory_.getWeakPtr();
    if (auto block = blockSlot) {
        block(this);
        if (!self)
            return;
    }
    if (auto* d = delegate_.get(); d && selectorSlot) {
        // A copy, so the delegate may set another selector while this one runs.
        auto op = selectorSlot;
        op(d, this);
        if (!self)
            return;
    }
    finishLoading();
}

void QMXHTTPRequest::finishLoading()
{
    // A callback may have started the request again.
    if (connection_ && connection_->isRunning())
        return;
    setNetworkActivity(false);
    isLoading_ = false;
}

std::optional<QString> QMXHTTPRequest::netFailMessage(const kit::net::Failure& failure)
{
    switch (failure.kind) {
    case kit::net::FailureKind::TimedOut:
        return QStringLiteral("请求超时!");
    case kit::net::FailureKind::NotConnected:
        return QStringLiteral("没有可用的网络链接,\n请检查网络链接!");
    case kit::net::FailureKind::CannotConnect:
        return QStringLiteral("无法链接到服务器!");
    case kit::net::FailureKind::Trust:
        // No message, since onFailure() has already shown the certificate alert.
        return std::nullopt;
    case kit::net::FailureKind::Other:
        break;
    }
    return QStringLiteral("链接服务器失败!");
}

void QMXHTTPRequest::netFail(QMXHTTPRequest* request)
{
    hideRootWaitView();
    // A null request, or one without an error, is treated as Other and gives the general message.
    const kit::net::Failure failure =
        request && request->error() ? *request->error() : kit::net::Failure{kit::net::FailureKind::Other, 0, QString()};
    QMXUtil::showLog(failure.description);
    if (auto message = netFailMessage(failure))
        QMXUtil::showAlert(QStringLiteral("温馨提示"), *message);
}

void QMXHTTPRequest::setNetworkActivity(bool on)
{
    activityFlag() = on;
}

bool QMXHTTPRequest::networkActivity()
{
    return activityFlag();
}

void QMXHTTPRequest::setRootWaitViewHooks(std::function<void()> show, std::function<void()> hide)
{
    // Both hooks are replaced together; passing an empty one turns that half off.
    waitViewHooks() = {std::move(show), std::move(hide)};
}

void QMXHTTPRequest::showRootWaitView()
{
    // The hook is copied before the call, so it may install new hooks while it runs.
    if (auto show = waitViewHooks().show)
        show();
}

void QMXHTTPRequest::hideRootWaitView()
{
    if (auto hide = waitViewHooks().hide)
        hide();
}

QVariantMap QMXHTTPRequest::toDict() const
{
    // Empty functions and null pointers become an invalid QVariant, like the unset strings and
    // data below.
    auto held = [](const auto& v) { return v ? QVariant::fromValue(v) : QVariant(); };
    QVariantMap dict;
    putField(dict, "_didFinishSelector", held(didFinishSelector_));
    putField(dict, "_didFailSelector", held(didFailSelector_));
    putField(dict, "_isLoading", isLoading_);
    putField(dict, "_urlString", urlString_.isNull() ? QVariant() : QVariant(urlString_));
    putField(dict, "_requestMethod", requestMethod_.isNull() ? QVariant() : QVariant(requestMethod_));
    putField(dict, "_delegate", held(delegate()));
    putField(dict, "_error", error_ ? QVariant::fromValue(*error_) : QVariant());
    putField(dict, "_contentType", contentType_.isNull() ? QVariant() : QVariant(contentType_));
    putField(dict, "_charType", charType_.isNull() ? QVariant() : QVariant(charType_));
    putField(dict, "_cachePolicy", cachePolicy_);
    putField(dict, "_timeoutInterval", timeoutInterval_);
    putField(dict, "_headersReceivedBlock", held(headersReceivedBlock_));
    putField(dict, "_completionBlock", held(completionBlock_));
    putField(dict, "_failureBlock", held(failureBlock_));
    putField(dict, "_dataReceivedBlock", held(dataReceivedBlock_));
    putField(dict, "_postData", postData_ ? QVariant(*postData_) : QVariant());
    putField(dict, "_receivedData", receivedData_ ? QVariant(*receivedData_) : QVariant());
    putField(dict, "_connection", held(connection_.get()));
    putField(dict, "_totalLength", totalLength_);
    return dict;
}
