/*
 * Runs web-resource downloads side by side, each as an entry in one table keyed by a number that
 * is not reused. Data callbacks append to the entry's body, and completion or failure builds a
 * result and ends the entry through finish. Callbacks look their entry up by number, so one that
 * comes after the end finds nothing and does nothing.
 */
#include "QMXMobileBank/Share/Model/QMXWebCacheNetFetcher.h"

#include "kit/core/RunLoop.h"
#include "kit/net/ConnectionFactory.h"

#include <utility>

QMXWebCacheNetFetcher::QMXWebCacheNetFetcher(double timeoutSeconds) : timeoutSeconds_(timeoutSeconds) {}

QMXWebCacheNetFetcher::~QMXWebCacheNetFetcher() = default;

void QMXWebCacheNetFetcher::fetch(const QUrl& url, const HeaderList& headers, std::function<void(Result)> done)
{
    const std::uint64_t id = nextId_++;
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        Result refused;
        refused.error = QStringLiteral("not an https address");
        // The refusal is posted rather than called directly, so the caller never gets its answer
        // before fetch has returned.
        kit::core::RunLoop::main().post([done = std::move(done), refused] { done(refused); });
        return;
    }
    kit::net::Exchange::Request request;
    request.url = url;
    request.method = "GET";
    request.headers = headers;
    request.timeoutSeconds = timeoutSeconds_;
    request.trustedHosts = QStringList{url.host()};
    kit::net::Exchange::Callbacks callbacks;
    callbacks.onData = [this, id](const QByteArray& piece) {
        auto it = running_.find(id);
        if (it != running_.end())
            it->second.body += piece;
    };
    callbacks.onComplete = [this, id](int status) {
        auto it = running_.find(id);
        if (it == running_.end())
            return;
        Result result;
        // A finished exchange counts as completed whatever its status, so a 404 arrives here and
        // not as an error. Content type and body are taken now because finish erases the entry
        // holding them.
        result.completed = true;
        result.status = status;
        result.contentType = it->second.exchange->head().value("Content-Type");
        result.body = std::move(it->second.body);
        finish(id, std::move(result));
    };
    callbacks.onFailure = [this, id](const kit::net::Failure& failure) {
        Result result;
        result.error = failure.description.isEmpty() ? QString::fromLatin1(kit::net::toString(failure.kind))
                                                     : failure.description;
        finish(id, std::move(result));
    };
    Running& running = running_[id];
    running.done = std::move(done);
    running.exchange = kit::net::ConnectionFactory::makeExchange(std::move(request), std::move(callbacks));
    running.exchange->start();
}

void QMXWebCacheNetFetcher::finish(std::uint64_t id, Result result)
{
    auto it = running_.find(id);
    if (it == running_.end())
        return;
    // The callback is moved out before the entry goes and called last, so it may start another
    // fetch without touching a dying entry.
    std::function<void(Result)> done = std::move(it->second.done);
    // An exchange may end inside its own callback.
    running_.erase(it);
    if (done)
        done(std::move(result));
}
