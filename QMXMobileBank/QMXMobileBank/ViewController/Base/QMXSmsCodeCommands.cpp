#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXSmsCodeCommands.h"

#include "Kemble_encrypt/KembleReplyDocument.h"
#include "Kemble_encrypt/Kemble_Encrypt.h"
#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"

#include <QVariantMap>

namespace {

constexpr qsizetype kKeyLength = 24;
const QString kAccepted = QStringLiteral("true");
const QString kNotAccepted = QStringLiteral("false");

std::optional<QVariantMap> argumentObject(const QString& argument)
{
    const QVariant read = QMXJSON::JSONValue(argument);
    if (read.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return read.toMap();
}

QString textOf(const QVariantMap& map, const char* name)
{
    const QVariant v = map.value(QString::fromLatin1(name));
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

std::vector<QByteArray> nodes(const KembleReplyDocument* reply, const char* name)
{
    return reply ? reply->decodedValues(QString::fromLatin1(name)) : std::vector<QByteArray>();
}

QString servletURL(const char* servlet, const QString& message)
{
    return QMXShareUtil::getServerURL(QString()) + QLatin1Char('/') + QString::fromLatin1(servlet) +
           QStringLiteral("?kemble_data=") + message;
}

}  // namespace

QMXSmsCodeCommands::QMXSmsCodeCommands(PageCall pageCall) : pageCall_(std::move(pageCall)) {}

QMXSmsCodeCommands::~QMXSmsCodeCommands()
{
    // A running exchange ends with its screen; so does the wait view it showed.
    for (const auto* r : {messageRequest_.get(), messageRequestSubmit_.get()})
        if (r && r->isLoading())
            QMXHTTPRequest::hideRootWaitView();
}

std::unique_ptr<QMXHTTPRequest> QMXSmsCodeCommands::makeRequest(
    const QString& url, void (QMXSmsCodeCommands::*finished)(const KembleReplyDocument*, const QString&),
    const QString& callback)
{
    auto request = QMXHTTPRequest::requestWithURL(url);
    request->setRequestMethod(QStringLiteral("POST"));
    request->setContentType(QStringLiteral("application/json"));
    auto weak = weakFactory_.getWeakPtr();
    // The reply answers the callback of its own command.
    request->setCompletionBlock([weak, finished, callback](QMXHTTPRequest* r) {
        QMXHTTPRequest::hideRootWaitView();
        QMXSmsCodeCommands* self = weak.get();
        if (!self)
            return;
        const auto reply = KembleReplyDocument::fromBody(r->responseData());
        (self->*finished)(reply ? &*reply : nullptr, callback);
    });
    request->setFailureBlock([](QMXHTTPRequest* r) { QMXHTTPRequest::netFail(r); });
    return request;
}

std::optional<QString> QMXSmsCodeCommands::requestChallenge(const QString& argument)
{
    const std::optional<QVariantMap> args = argumentObject(argument);
    if (!args)
        return std::nullopt;
    const QString callback = textOf(*args, "callback");
    if (timeStr_.isEmpty())
        timeStr_ = Kemble_Encrypt::attemptTime();
    // Without a user name there is no message; the service's error reply
    // still reaches the page.
    const QString message =
        Kemble_Encrypt::get_Dynamicpassword(textOf(*args, "custName"), timeStr_, textOf(*args, "serialNumber"))
            .value_or(QString());
    // A challenge still under way is dropped: only the latest one can be answered.
    messageRequest_ = makeRequest(servletURL("getChallengeServlet", message), &QMXSmsCodeCommands::challengeFinished,
                                  callback);
    messageRequest_->start();
    QMXHTTPRequest::showRootWaitView();
    return callback;
}

void QMXSmsCodeCommands::challengeFinished(const KembleReplyDocument* reply, const QString& callback)
{
    // Each challenge reply stands alone: keys and texts of an earlier one
    // cannot answer the challenge the device asked for last.
    keyMain_.clear();
    keySec_.clear();
    passStr_.clear();
    errorCode_.clear();
    for (const QByteArray& v : nodes(reply, "kemble_user_name"))
        userName_ = QString::fromUtf8(v);
    for (const QByteArray& v : nodes(reply, "kemble_key_main"))
        keyMain_ = Kemble_Encrypt::decodeKeymain(v).value_or(QString());
    for (const QByteArray& v : nodes(reply, "kemble_key_sec"))
        keySec_ = Kemble_Encrypt::decodeKeysec(v, keyMain_).value_or(QString());
    for (const QByteArray& v : nodes(reply, "kemble_challenge_data")) {
        challengeData_ = QString::fromUtf8(v);
        passStr_ = challengeData_;
        pageCall_(callback, {challengeData_});
    }
    for (const QByteArray& v : nodes(reply, "kemble_error_code"))
        errorCode_ = QString::fromUtf8(v);
    // Sent only when the code can be answered: a challenge text and both keys.
    const bool usable = !passStr_.isEmpty() && keyMain_.size() == kKeyLength && keySec_.size() == kKeyLength;
    if (!usable)
        passStr_.clear();
    pageCall_(callback, {usable ? QStringLiteral("1") : QStringLiteral("0"), errorCode_});
}

std::optional<QString> QMXSmsCodeCommands::sendResponse(const QString& argument)
{
    const std::optional<QVariantMap> args = argumentObject(argument);
    if (!args)
        return std::nullopt;
    const QString callback = textOf(*args, "callback");
    if (messageRequestSubmit_ && messageRequestSubmit_->isLoading())
        return callback;
    const QString code = textOf(*args, "code");
    // Without usable keys the response text is empty; the service answers it all the same.
    const QString message = Kemble_Encrypt::submit(code, code, keyMain_, keySec_, userName_, timeStr_)
                                .value_or(Kemble_Encrypt::SendXML2(userName_, timeStr_, QString()));
    messageRequestSubmit_ = makeRequest(servletURL("sendResponseServlet", message),
                                        &QMXSmsCodeCommands::responseFinished, callback);
    messageRequestSubmit_->start();
    QMXHTTPRequest::showRootWaitView();
    return callback;
}

void QMXSmsCodeCommands::responseFinished(const KembleReplyDocument* reply, const QString& callback)
{
    for (const QByteArray& v : nodes(reply, "kemble_user_name"))
        userName_ = QString::fromUtf8(v);
    const std::vector<QByteArray> results = nodes(reply, "kemble_verification_result");
    // The page waits for a verdict: a reply without one did not verify the code.
    if (results.empty()) {
        pageCall_(callback, {kNotAccepted});
        return;
    }
    for (const QByteArray& v : results) {
        verificationResult_ = QString::fromUtf8(v);
        pageCall_(callback, {verificationResult_});
        if (verificationResult_ == kAccepted) {
            // The challenge is answered: the next command 27 starts a new attempt.
            timeStr_.clear();
            keyMain_.clear();
            keySec_.clear();
        }
    }
}
