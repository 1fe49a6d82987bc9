#pragma once

#include "QMXLibrary/Obj/QMXObject.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequestDelegate.h"
#include "kit/core/WeakPtr.h"
#include "kit/net/Exchange.h"
#include "kit/net/Failure.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// One asynchronous HTTP exchange with the server; the whole reply is kept in
// memory. Results come through copied callbacks and through the delegate
// (not owned). Destroying a request cancels it; an owner may destroy it from
// inside one of its own callbacks. Main thread only.
class QMXHTTPRequest : public QMXObject {
public:
    // A delegate operation taking the request; run only when the delegate
    // is of the operation's class ("answers it").
    using Selector = std::function<void(QMXHTTPRequestDelegate*, QMXHTTPRequest*)>;
    template <typename D>
    static Selector selector(void (D::*op)(QMXHTTPRequest*))
    {
        return [op](QMXHTTPRequestDelegate* delegate, QMXHTTPRequest* request) {
            if (auto* target = dynamic_cast<D*>(delegate))
                (target->*op)(request);
        };
    }

    using HeadersBlock = std::function<void(const QVariantMap& headers)>;
    using RequestBlock = std::function<void(QMXHTTPRequest* request)>;
    using DataBlock = std::function<void(const QByteArray& data)>;

    QMXHTTPRequest();
    ~QMXHTTPRequest() override;
    QMXHTTPRequest(const QMXHTTPRequest&) = delete;
    QMXHTTPRequest& operator=(const QMXHTTPRequest&) = delete;

    // A new request with the URL and method "POST" (always a plain request).
    static std::unique_ptr<QMXHTTPRequest> requestWithURL(const QString& url);

    void appendPostData(const QByteArray& data);
    // The exchange as it goes out; subclasses may change it (call the base first).
    virtual kit::net::Exchange::Request urlRequest() const;

    // Cancels a previous exchange (without callbacks), then starts; returns at once.
    void start();
    // Ends the exchange; no callback follows.
    void cancle();

    // The received bytes as UTF-8 text; none before a reply, after a failure,
    // or when the bytes are not valid UTF-8; "" for an empty body.
    virtual std::optional<QString> responseString() const;
    QByteArray responseData() const { return receivedData_.value_or(QByteArray()); }

    // The standard network-failure alert.
    static void netFail(QMXHTTPRequest* request);
    // The text netFail shows for a failure; none for a refused server
    // certificate, whose own alert has already been shown.
    static std::optional<QString> netFailMessage(const kit::net::Failure& failure);

    // The status-bar network-activity flag (one for the whole process).
    static void setNetworkActivity(bool on);
    static bool networkActivity();

    // The application-wide wait view over the root view: the wait-view
    // component installs these; until then showing and hiding do nothing.
    static void setRootWaitViewHooks(std::function<void()> show, std::function<void()> hide);
    static void showRootWaitView();
    static void hideRootWaitView();

    // --- fields ---------------------------------------------------------
    const Selector& didFinishSelector() const { return didFinishSelector_; }
    void setDidFinishSelector(Selector s) { didFinishSelector_ = std::move(s); }
    const Selector& didFailSelector() const { return didFailSelector_; }
    void setDidFailSelector(Selector s) { didFailSelector_ = std::move(s); }
    bool isLoading() const { return isLoading_; }
    const QString& urlString() const { return urlString_; }
    void setUrlString(const QString& v) { urlString_ = v; }
    const QString& requestMethod() const { return requestMethod_; }
    void setRequestMethod(const QString& v) { requestMethod_ = v; }
    QMXHTTPRequestDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(QMXHTTPRequestDelegate* d) { delegate_ = d ? d->delegateWeakPtr() : nullptr; }
    const std::optional<kit::net::Failure>& error() const { return error_; }
    void setError(std::optional<kit::net::Failure> e) { error_ = std::move(e); }
    const QString& contentType() const { return contentType_; }
    void setContentType(const QString& v) { contentType_ = v; }
    const QString& charType() const { return charType_; }
    void setCharType(const QString& v) { charType_ = v; }
    unsigned cachePolicy() const { return cachePolicy_; }
    void setCachePolicy(unsigned v) { cachePolicy_ = v; }
    double timeoutInterval() const { return timeoutInterval_; }
    void setTimeoutInterval(double v) { timeoutInterval_ = v; }
    const HeadersBlock& headersReceivedBlock() const { return headersReceivedBlock_; }
    void setHeadersReceivedBlock(HeadersBlock b) { headersReceivedBlock_ = std::move(b); }
    const RequestBlock& completionBlock() const { return completionBlock_; }
    void setCompletionBlock(RequestBlock b) { completionBlock_ = std::move(b); }
    const RequestBlock& failureBlock() const { return failureBlock_; }
    void setFailureBlock(RequestBlock b) { failureBlock_ = std::move(b); }
    const DataBlock& dataReceivedBlock() const { return dataReceivedBlock_; }
    void setDataReceivedBlock(DataBlock b) { dataReceivedBlock_ = std::move(b); }
    const std::optional<QByteArray>& postData() const { return postData_; }
    void setPostData(std::optional<QByteArray> v) { postData_ = std::move(v); }
    const std::optional<QByteArray>& receivedData() const { return receivedData_; }
    const kit::net::Exchange* connection() const { return connection_.get(); }
    qint64 totalLength() const { return totalLength_; }
    // The HTTP status of the last reply, 0 before one.
    int responseStatusCode() const { return connection_ ? connection_->head().status : 0; }

    QVariantMap toDict() const override;

private:
    void onHeaders(const kit::net::Exchange::Head& head);
    void onData(const QByteArray& piece);
    void onComplete();
    void onFailure(const kit::net::Failure& failure);
    void finishLoading();
    // The block, then the delegate's selector, then the end of loading.
    void reportEnd(const RequestBlock& blockSlot, const Selector& selectorSlot);

    Selector didFinishSelector_;
    Selector didFailSelector_;
    bool isLoading_ = false;
    QString urlString_;
    QString requestMethod_;
    kit::core::WeakPtr<QMXHTTPRequestDelegate> delegate_;
    std::optional<kit::net::Failure> error_;
    QString contentType_ = QStringLiteral("text/xml");
    QString charType_ = QStringLiteral("charset=UTF-8");
    unsigned cachePolicy_ = 1;
    double timeoutInterval_ = 20.0;
    HeadersBlock headersReceivedBlock_;
    RequestBlock completionBlock_;
    RequestBlock failureBlock_;
    DataBlock dataReceivedBlock_;
    std::optional<QByteArray> postData_;
    std::optional<QByteArray> receivedData_;
    std::unique_ptr<kit::net::Exchange> connection_;
    qint64 totalLength_ = 0;
    // Counts start and cancle: a callback that ran one of them ends the
    // delivery of the exchange it was called for.
    quint64 exchange_ = 0;
    kit::core::WeakPtrFactory<QMXHTTPRequest> weakFactory_{this};
};
