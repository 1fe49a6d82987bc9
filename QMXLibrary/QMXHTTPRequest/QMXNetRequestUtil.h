#pragma once

#include "QMXLibrary/Obj/QMXObject.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequestDelegate.h"
#include "QMXLibrary/QMXHTTPRequest/QMXVersionGetDo.h"
#include "kit/core/WeakPtr.h"
#include "kit/net/Failure.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The library's ready-made requests: logout ("safe quit") and the version
// check with its update alert. Every request is a POST with a 30 s time-out
// and the content type "text/xml;charset=UTF-8"; the object owns the
// requests it runs.
class QMXNetRequestUtil : public QMXObject, public QMXHTTPRequestDelegate {
public:
    using SuccessCallback = std::function<void(const QVariant& reply)>;
    using FailCallback = std::function<void(const std::optional<kit::net::Failure>& error)>;

    static constexpr int kOptionalUpdateTag = 1001;
    static constexpr int kRequiredUpdateTag = 1002;

    QMXNetRequestUtil() = default;
    ~QMXNetRequestUtil() override;

    // Logout: no body; the success callback gets the reply's JSON value.
    void startSafeQuitRequestWithUrl(const QString& url, SuccessCallback success, FailCallback fail);
    void safeQuitRequestDone(QMXHTTPRequest* request);
    void safeQuitRequestFail(QMXHTTPRequest* request);

    // Starts the version check on the next turn of the run loop and returns.
    void versionControlWithUrl(const QString& url);
    void startVersionRequestWithUrl(const QString& url);
    void StartVersionRequestDone(QMXHTTPRequest* request);
    void StartVersionRequestFail(QMXHTTPRequest* request);
    void showVersionAlert(const QMXVersionGetDo& version);
    // The update alert was dismissed with a button.
    void alertView(int tag, int buttonIndex);
    void requestError(const std::optional<kit::net::Failure>& error);

    const SuccessCallback& SuccessBlock() const { return successBlock_; }
    void setSuccessBlock(SuccessCallback b) { successBlock_ = std::move(b); }
    const FailCallback& FailBlock() const { return failBlock_; }
    void setFailBlock(FailCallback b) { failBlock_ = std::move(b); }
    const QString& versionUrl() const { return versionUrl_; }
    void setVersionUrl(const QString& v) { versionUrl_ = v; }

    // Requests still running (tests).
    std::size_t runningRequestCount() const { return requests_.size(); }

    QVariantMap toDict() const override;

protected:
    QMXHTTPRequest* sendRequest(const QString& url, const QByteArray& body, QMXHTTPRequest::Selector finish,
                                QMXHTTPRequest::Selector fail);
    // Drops a request once its callbacks have run.
    void release(QMXHTTPRequest* request);

private:
    SuccessCallback successBlock_;
    FailCallback failBlock_;
    QString versionUrl_;
    std::vector<std::unique_ptr<QMXHTTPRequest>> requests_;
    kit::core::WeakPtrFactory<QMXNetRequestUtil> weakFactory_{this};
};
