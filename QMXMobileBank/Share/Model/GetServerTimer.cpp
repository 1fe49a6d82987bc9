/*
 * Asks the server for its time and hands it to a callback only when the reply is accepted and well
 * formed. getServerTime() builds the request with makeRequest() and stores it in the shared
 * instance. Its completion passes through finishReply(), which uses readReply() to parse and shows
 * an alert for unusable replies. makeRequest() and finishReply() keep no state, so another screen
 * can use them with a request of its own.
 */
#include "QMXMobileBank/Share/Model/GetServerTimer.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/QMXHTTPRequest/QMXCryptHttpRequest.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"

#include <QVariantMap>

#include <algorithm>

namespace {

const QString kTip = QStringLiteral("温馨提示");
const QString kServerFault = QStringLiteral("服务器异常");

bool isTime(const QString& text)
{
    // Only the length and the ASCII digits are checked, not whether the digits form a possible
    // date: 14 nines pass, 13 digits or digits with separators do not.
    return text.size() == GetServerTimer::kTimeDigits
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

}  // namespace

GetServerTimer& GetServerTimer::shareServerTime()
{
    static GetServerTimer* shared = new GetServerTimer();
    return *shared;
}

// The caller adds the completion block, keeps the request alive and starts it; only the failure
// path is set here.
std::unique_ptr<QMXHTTPRequest> GetServerTimer::makeRequest(double timeout)
{
    auto request = QMXCryptHttpRequest::requestWithURL(QMXShareUtil::getServerURL(QString::fromLatin1(kService)));
    request->setRequestMethod(QStringLiteral("POST"));
    request->setContentType(QStringLiteral("application/json"));
    request->setTimeoutInterval(timeout);
    request->setFailureBlock([](QMXHTTPRequest* r) { QMXHTTPRequest::netFail(r); });
    return request;
}

GetServerTimer::Reply GetServerTimer::readReply(const std::optional<QString>& text)
{
    Reply reply;
    const QVariant value = text ? QMXJSON::JSONValue(*text) : QVariant();
    if (value.typeId() != QMetaType::QVariantMap)
        return reply;
    reply.isObject = true;
    const QVariantMap map = value.toMap();
    auto textOf = [&map](const char* key) {
        const QVariant v = map.value(QString::fromLatin1(key));
        return v.typeId() == QMetaType::QString ? v.toString() : QString();
    };
    // The time and the status are read independently, so a refused reply can still carry a time;
    // handedTime() is what joins the two conditions.
    if (const QString time = textOf("time"); isTime(time))
        reply.time = time;
    reply.accepted = textOf("STATUS") == QLatin1String("1");
    reply.message = textOf("MSG");
    return reply;
}

GetServerTimer::Reply GetServerTimer::finishReply(QMXHTTPRequest& request)
{
    QMXHTTPRequest::hideRootWaitView();
    const std::optional<QString> text = request.responseString();
    QMXUtil::showLog2(text.value_or(QString()));
    const Reply reply = readReply(text);
    // Accepted with a time shows nothing. Accepted without one, or no JSON object, shows the
    // general fault text. A refusal shows its own MSG, or the fault text when MSG is empty.
    if (!reply.isObject || (reply.accepted && !reply.time))
        QMXUtil::showAlert(kTip, kServerFault);
    else if (!reply.accepted)
        QMXUtil::showAlert(kTip, reply.message.isEmpty() ? kServerFault : reply.message);
    return reply;
}

void GetServerTimer::getServerTime(TimeBlock block)
{
    GetServerTimer& self = shareServerTime();
    std::shared_ptr<QMXHTTPRequest> request = makeRequest(kTimeout);
    request->setCompletionBlock([block = std::move(block)](QMXHTTPRequest* r) {
        GetServerTimer& timer = shareServerTime();
        // The block may start the next exchange: this one lives to the end.
        const std::shared_ptr<QMXHTTPRequest> keep = timer.getServerTimeRequest_;
        const Reply reply = finishReply(*r);
        // This is set before the block runs, so the block already sees the new timeStr(). It takes
        // the time of a refused reply too, and a reply without a time puts the placeholder back
        // over an earlier time.
        timer.timeStr_ = reply.time.value_or(QString::fromLatin1(kPlaceholder));
        if (const std::optional<QString> time = reply.handedTime(); time && block)
            block(*time);
    });
    // An exchange still running is replaced (and cancelled).
    self.getServerTimeRequest_ = request;
    // The member is set before the start, so the completion block finds this request there and can
    // hold on to it.
    request->start();
    QMXHTTPRequest::showRootWaitView();
}
