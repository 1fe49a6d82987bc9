/*
 * Runs one HTTP exchange at a time over a QNetworkReply and reports headers, body pieces and then
 * completion or failure through callbacks. start() clears the last attempt, checks the request,
 * waits for the TLS configuration if need be, and send() issues it; the reply's signals drive the
 * rest and onFinished decides the outcome. A callback may destroy, cancel or restart the
 * connection, so code that goes on after one first checks a weak pointer, the attempt number and
 * running.
 */
#include "kit/net/Connection.h"

#include "kit/core/RunLoop.h"
#include "kit/core/WeakPtr.h"
#include "kit/net/NetworkSession.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>

#include <algorithm>
#include <cstring>

namespace kit::net {

const char* toString(FailureKind kind)
{
    switch (kind) {
    case FailureKind::TimedOut: return "TimedOut";
    case FailureKind::NotConnected: return "NotConnected";
    case FailureKind::CannotConnect: return "CannotConnect";
    case FailureKind::Trust: return "Trust";
    case FailureKind::Other: return "Other";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

FailureKind Connection::failureKindFor(int networkError)
{
    switch (static_cast<QNetworkReply::NetworkError>(networkError)) {
    case QNetworkReply::TimeoutError:
        return FailureKind::TimedOut;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return FailureKind::NotConnected;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        return FailureKind::CannotConnect;
    case QNetworkReply::SslHandshakeFailedError:
        return FailureKind::Trust;
    // Covers a host that was not found, too; onFinished turns this into NotConnected when the
    // session is offline.
    default:
        return FailureKind::Other;
    }
}

namespace {
// The request body, readable once. The network layer resends a request on
// its own when the server closes the connection before any reply; a body it
// cannot rewind makes that a failure instead, so a POST is never sent twice.
class OneShotBody final : public QIODevice {
public:
    explicit OneShotBody(QByteArray data, QObject* parent) : QIODevice(parent), data_(std::move(data))
    {
        open(QIODevice::ReadOnly);
    }
    // A sequential device cannot seek, which is what keeps the network layer from rewinding it.
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return data_.size() - pos_ + QIODevice::bytesAvailable(); }
    qint64 size() const override { return data_.size(); }
    bool atEnd() const override { return pos_ >= data_.size() && QIODevice::atEnd(); }

protected:
    qint64 readData(char* out, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, data_.size() - pos_);
        // -1 marks the end of the body, 0 a request for no bytes.
        if (n <= 0)
            return pos_ >= data_.size() ? -1 : 0;
        std::memcpy(out, data_.constData() + pos_, static_cast<size_t>(n));
        pos_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 pos_ = 0;
};
}  // namespace

struct Connection::Impl {
    Request request;
    Callbacks callbacks;
    Head head;
    // Becomes null by itself if the reply is deleted elsewhere.
    QPointer<QNetworkReply> reply;
    std::unique_ptr<QObject> context;  // owns the signal connections of one attempt
    kit::core::RunLoop::TaskId timer = 0;
    // Task of a failure not yet reported; 0 when there is none, as with timer.
    kit::core::RunLoop::TaskId pendingFailure = 0;
    // Goes up with each start and cancel, so work begun under an older number knows it is stale.
    quint64 attempt = 0;
    bool running = false;
    bool headersDelivered = false;
    qint64 received = 0;

    // Why we aborted the reply ourselves.
    enum class Abort { None, TimedOut, Trust, TooLarge } aborted = Abort::None;
    QString abortReason;
    // Texts of the handshake errors, which onFinished prefers to Qt's general message.
    QString sslErrors;

    // Ends the attempt without any callback. The context goes first: abort() emits finished, which
    // would otherwise reach onFinished and report a failure.
    void detach()
    {
        context.reset();
        if (timer) {
            kit::core::RunLoop::main().cancel(timer);
            timer = 0;
        }
        if (pendingFailure) {
            kit::core::RunLoop::main().cancel(pendingFailure);
            pendingFailure = 0;
        }
        if (reply) {
            QNetworkReply* r = reply;
            reply = nullptr;
            r->abort();
            // Not deleted directly, since this can run inside one of the reply's own signals.
            r->deleteLater();
        }
        running = false;
    }

    // Reports a failure found before any I/O, from the run loop.
    void failLater(Failure failure)
    {
        // Posted rather than called, so onFailure never runs before start() has returned.
        auto weak = weakFactory.getWeakPtr();
        const quint64 mine = attempt;
        pendingFailure = kit::core::RunLoop::main().post([this, weak, mine, failure] {
            if (!weak || attempt != mine || !running)
                return;
            pendingFailure = 0;
            running = false;
            // Copied: the callback may destroy this connection.
            if (auto cb = callbacks.onFailure)
                cb(failure);
        });
    }

    // Called from several signals; the first call that finds a status delivers, later ones do
    // nothing. A reply without a status never gets here past the check.
    void deliverHeaders()
    {
        if (headersDelivered || !reply)
            return;
        QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        // Set before the callback, so a nested call cannot deliver the headers twice.
        headersDelivered = true;
        head.status = status.toInt();
        head.headers.clear();
        for (const auto& pair : reply->rawHeaderPairs())
            head.headers.append({pair.first, pair.second});
        if (auto cb = callbacks.onHeaders) {
            // The callback may destroy this object, and head with it.
            const Head copy = head;
            cb(copy);
        }
    }

    // Answers false when a callback destroyed us or ended the exchange.
    bool readBody()
    {
        if (!reply)
            return false;
        auto self = weakFactory.getWeakPtr();
        const quint64 mine = attempt;
        // Bounded: each pass takes what is buffered now.
        for (int i = 0; i < 1024 && reply && reply->bytesAvailable() > 0; ++i) {
            QByteArray piece = reply->read(256 * 1024);
            if (piece.isEmpty())
                break;
            received += piece.size();
            // Zero or less means no limit. With a limit of 1000, 900 bytes received and a piece of
            // 200, the total of 1100 ends the exchange and that piece is not passed on.
            if (request.maxBodyBytes > 0 && received > request.maxBodyBytes) {
                aborted = Abort::TooLarge;
                abortReason = "reply larger than " + QString::number(request.maxBodyBytes) + " bytes";
                // On a reply still running this calls onFinished before it returns, and onFailure
                // may then destroy this object, so no member is touched afterwards.
                reply->abort();
                return false;
            }
            if (auto cb = callbacks.onData)
                cb(piece);
            // self comes first: if it is null, attempt and running no longer exist.
            if (!self || attempt != mine || !running)
                return false;
        }
        return true;
    }

    void onMetaData() { deliverHeaders(); }

    void onReadyRead()
    {
        auto self = weakFactory.getWeakPtr();
        const quint64 mine = attempt;
        deliverHeaders();
        if (!self || attempt != mine || !running)
            return;
        readBody();
    }

    // Runs once the handshake has succeeded by Qt's own checks, so the policy here can only refuse
    // more, never allow a connection Qt has turned down.
    void onEncrypted()
    {
        if (!reply)
            return;
        QList<QByteArray> chain;
        for (const QSslCertificate& c : reply->sslConfiguration().peerCertificateChain())
            chain.append(c.toDer());
        auto decision = NetworkSession::shared().trustPolicy().evaluate(chain, request.url.host(), request.trustedHosts);
        if (!decision.trusted()) {
            // Reason and kind are stored before abort(), because onFinished reads them during that
            // call.
            aborted = Abort::Trust;
            abortReason = decision.reason;
            reply->abort();
        }
    }

    void onFinished()
    {
        if (!reply || !running)
            return;
        auto self = weakFactory.getWeakPtr();
        const quint64 mine = attempt;
        // The outcome is settled now; the timer must not fire while the rest is read or a callback
        // runs.
        if (timer) {
            kit::core::RunLoop::main().cancel(timer);
            timer = 0;
        }
        const QNetworkReply::NetworkError err = reply->error();
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const bool httpStatus = statusAttribute.isValid();
        // Qt reports 4xx and 5xx statuses as content, protocol or server
        // errors. The same codes after a lower status mean the body itself
        // broke (a failed decompression, a parse error): no completion then.
        const bool statusError = httpStatus && statusAttribute.toInt() >= 400 && err >= QNetworkReply::ContentAccessDenied
                                 && err != QNetworkReply::ProtocolFailure;
        Failure failure;
        bool failed = true;
        // Our own reason comes before Qt's error, which after an abort() would only say that the
        // operation was cancelled.
        switch (aborted) {
        case Abort::TimedOut:
            failure = {FailureKind::TimedOut, QNetworkReply::TimeoutError, "the exchange timed out"};
            break;
        case Abort::Trust:
            failure = {FailureKind::Trust, QNetworkReply::SslHandshakeFailedError, abortReason};
            break;
        case Abort::TooLarge:
            failure = {FailureKind::Other, QNetworkReply::UnknownContentError, abortReason};
            break;
        case Abort::None:
            // Content, protocol and server errors are HTTP statuses: the exchange completed.
            if (httpStatus && (err == QNetworkReply::NoError || statusError)) {
                // A 404 with ContentNotFoundError thus completes with status 404, while a 200
                // whose body cannot be decoded is a failure.
                failed = false;
            } else {
                failure.kind = failureKindFor(err);
                failure.transportCode = err;
                failure.description = reply->errorString();
                if (failure.kind == FailureKind::Trust && !sslErrors.isEmpty())
                    failure.description = sslErrors;
                // Offline overrides every kind but Trust, so a lookup that failed as Other is
                // reported as NotConnected. Our own timeout is settled above and stays TimedOut.
                if (!NetworkSession::shared().isOnline() && failure.kind != FailureKind::Trust)
                    failure.kind = FailureKind::NotConnected;
            }
            break;
        }
        // Headers and buffered data that no earlier signal delivered go out before the completion.
        if (!failed) {
            deliverHeaders();
            if (!self || attempt != mine || !running)
                return;
            if (!readBody()) {
                // readBody answers false for two reasons: a callback ended this attempt, and
                // nothing more may be reported, or the limit was passed, and the failure is still
                // ours to report.
                if (!self || attempt != mine || !running)
                    return;
                // Too large while reading the rest.
                failure = {FailureKind::Other, QNetworkReply::UnknownContentError, abortReason};
                failed = true;
            }
        }
        // All state is cleared before the last callback, which may call start() again or destroy
        // the connection; nothing is touched after it.
        QNetworkReply* r = reply;
        reply = nullptr;
        context.reset();
        running = false;
        r->deleteLater();
        if (failed) {
            if (auto cb = callbacks.onFailure)
                cb(failure);
        } else if (auto cb = callbacks.onComplete) {
            cb(head.status);
        }
    }

    void onTimeout()
    {
        // The task has fired, so there is nothing left for detach to cancel.
        timer = 0;
        if (!reply || !running)
            return;
        aborted = Abort::TimedOut;
        reply->abort();  // emits finished
    }

    void start()
    {
        // An exchange still running is dropped silently; its callbacks never hear of it.
        detach();
        // Raised before anything is posted, so each task below carries the new number.
        ++attempt;
        running = true;
        headersDelivered = false;
        head = Head{};
        received = 0;
        aborted = Abort::None;
        abortReason.clear();
        sslErrors.clear();

        if (auto refusal = Exchange::refusalBeforeSending(request)) {
            failLater(*refusal);
            return;
        }
        const bool https = request.url.scheme().compare("https", Qt::CaseInsensitive) == 0;
        if (https && !NetworkSession::shared().sslConfigurationReady()) {
            // The first exchange of a start waits for the system's anchors
            // off the main thread; the loop (and the first frame) goes on.
            auto weak = weakFactory.getWeakPtr();
            const quint64 mine = attempt;
            NetworkSession::shared().whenSslConfigurationReady([this, weak, mine] {
                // The connection may have been destroyed, cancelled or restarted during the wait.
                if (!weak || attempt != mine || !running)
                    return;
                send(true);
            });
            return;
        }
        send(https);
    }

    void send(bool https)
    {
        QNetworkRequest req(request.url);
        // Redirects are not followed: a 302 completes like any other status and the caller sees
        // its headers.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // Replies are neither taken from a cache nor stored in one.
        req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        req.setTransferTimeout(0);  // our own timer decides
        for (const auto& h : request.headers)
            req.setRawHeader(h.first, h.second);
        if (https)
            req.setSslConfiguration(NetworkSession::shared().sslConfiguration());

        QNetworkAccessManager& nam = NetworkSession::shared().manager();
        QNetworkReply* r = nullptr;
        // POST and PUT take the other branch even with a null body, and so send Content-Length: 0.
        if (request.body.isNull() && request.method != "POST" && request.method != "PUT") {
            r = nam.sendCustomRequest(req, request.method);
        } else {
            req.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
            // Without this Qt would copy a sequential body into memory, from where it could be
            // sent again. An unbuffered one needs its length stated, hence the header above.
            req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
            auto* body = new OneShotBody(request.body, nullptr);
            r = nam.sendCustomRequest(req, request.method, body);
            // The reply reads the body while sending, so the body lives exactly as long as the
            // reply.
            body->setParent(r);
        }
        reply = r;
        // New for each attempt: destroying it cuts all the connections below at once.
        context = std::make_unique<QObject>();
        QObject* ctx = context.get();
        QObject::connect(r, &QNetworkReply::metaDataChanged, ctx, [this] { onMetaData(); });
        QObject::connect(r, &QNetworkReply::readyRead, ctx, [this] { onReadyRead(); });
        QObject::connect(r, &QNetworkReply::finished, ctx, [this] { onFinished(); });
        QObject::connect(r, &QNetworkReply::encrypted, ctx, [this] { onEncrypted(); });
        QObject::connect(r, &QNetworkReply::sslErrors, ctx, [this](const QList<QSslError>& errors) {
            // Never ignored: the handshake fails and the failure says why.
            QStringList texts;
            for (const QSslError& e : errors)
                texts << e.errorString();
            sslErrors = texts.join("; ");
        });

        auto weak = weakFactory.getWeakPtr();
        const quint64 mine = attempt;
        // Starts with the request, so waiting for the TLS configuration does not count towards the
        // timeout.
        timer = kit::core::RunLoop::main().after(request.timeoutSeconds, [this, weak, mine] {
            if (!weak || attempt != mine)
                return;
            onTimeout();
        });
    }

    // Declared last and so destroyed first: weak pointers turn null before the other members go.
    kit::core::WeakPtrFactory<Impl> weakFactory{this};
};

Connection::Connection(Request request, Callbacks callbacks) : d_(std::make_unique<Impl>())
{
    d_->request = std::move(request);
    d_->callbacks = std::move(callbacks);
}

Connection::~Connection()
{
    // Invalidated before anything is torn down, so a method still on the stack or a task in the
    // queue sees that the object is gone.
    d_->weakFactory.invalidateWeakPtrs();
    d_->detach();
}

void Connection::start()
{
    d_->start();
}

void Connection::cancel()
{
    // Makes a readBody or onFinished further up the stack stop after its callback. No callback
    // reports the cancellation.
    ++d_->attempt;
    d_->detach();
}

bool Connection::isRunning() const
{
    return d_->running;
}

const Connection::Request& Connection::request() const
{
    return d_->request;
}

// Empty until the headers arrive, then kept after the end until the next start().
const Connection::Head& Connection::head() const
{
    return d_->head;
}

// Counts body bytes read in the latest attempt, including a piece that went over the limit.
qint64 Connection::receivedBytes() const
{
    return d_->received;
}

}  // namespace kit::net
