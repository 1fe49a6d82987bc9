/*
 * Keeps one downloaded list for an owning model and tells observers when a reply has replaced it.
 * initArea is the entry point for ordinary use and sendRequest forces a new download. The reply
 * passes through the parser into the list, then the time is stamped, and the notification goes out
 * last so that observers read the new state.
 */
#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/RunLoop.h"
#include "kit/core/WeakPtr.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// What the searches' area models share: a list asked for by GET until it
// holds an entry, read by the model's parser, and announced (sender: the
// model) on every reply. A failed request changes nothing and posts nothing.
template <class Area>
class VYKAreaListRequest {
public:
    using Parser = std::vector<Area> (*)(const QByteArray& reply);

    // The three texts are kept as bare pointers, not copied, so they must outlive this object;
    // string literals do. A null content type leaves the request's own setting alone.
    VYKAreaListRequest(const char* service, const char* contentType, const char* notification, Parser parser,
                       const void* sender)
        : service_(service), contentType_(contentType), notification_(notification), parser_(parser), sender_(sender)
    {
    }
    ~VYKAreaListRequest() { weakFactory_.invalidateWeakPtrs(); }
    VYKAreaListRequest(const VYKAreaListRequest&) = delete;
    VYKAreaListRequest& operator=(const VYKAreaListRequest&) = delete;

    const std::optional<std::vector<Area>>& areas() const { return areas_; }
    const std::optional<double>& lastUpdataTime() const { return lastUpdataTime_; }

    void initArea()
    {
        // An empty list counts as not loaded, so a reply without entries is asked for again at the
        // next call.
        if (areas_ && !areas_->empty())
            return;
        sendRequest();
    }

    // A request still running is cancelled first.
    void sendRequest()
    {
        if (request_)
            request_->cancle();
        request_ = QMXHTTPRequest::requestWithURL(QMXShareUtil::getServerURL(QString::fromLatin1(service_)));
        request_->setRequestMethod(QStringLiteral("GET"));
        if (contentType_)
            request_->setContentType(QString::fromLatin1(contentType_));
        // The block holds a weak pointer because the reply may come after the owner has gone; it
        // then changes and posts nothing.
        auto weak = weakFactory_.getWeakPtr();
        request_->setCompletionBlock([weak](QMXHTTPRequest* request) {
            auto* self = weak.get();
            if (!self)
                return;
            self->areas_ = self->parser_(request->responseData());
            self->lastUpdataTime_ = kit::core::RunLoop::main().clock().now();
            kit::core::NotificationCenter::defaultCenter().post(QString::fromLatin1(self->notification_), self->sender_);
        });
        request_->start();
    }

private:
    const char* service_;
    const char* contentType_;
    const char* notification_;
    Parser parser_;
    const void* sender_;
    // None until the first reply; an empty vector means a reply came and the parser found no
    // entries.
    std::optional<std::vector<Area>> areas_;
    std::optional<double> lastUpdataTime_;
    std::unique_ptr<QMXHTTPRequest> request_;
    kit::core::WeakPtrFactory<VYKAreaListRequest> weakFactory_{this};
};
