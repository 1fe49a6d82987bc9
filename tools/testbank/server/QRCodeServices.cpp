/*
 * Answers the QR-code deletion service, where the presence of a body decides between removing the
 * name card and voiding an order. The reply is first worked out from the body alone by
 * deleteCardReply; the handler then replaces it with a refusal if the code was voided before. The
 * set of voided codes lives as long as the handler that holds it.
 */
#include "tools/testbank/server/QRCodeServices.h"

#include "tools/testbank/server/TestBank.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <mutex>
#include <set>

namespace testbank {

namespace {
std::string reply(const char* status, const char* message)
{
    const QJsonObject o{{"STATUS", QString::fromLatin1(status)}, {"MSG", QString::fromUtf8(message)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// The codes voided so far, per installed service.
struct Voided {
    std::mutex lock;
    std::set<std::string> codes;
};
}  // namespace

void QRCodeServices::install(TestBank& bank)
{
    // Shared ownership keeps the set alive after install returns, and each install starts with an
    // empty one.
    auto voided = std::make_shared<Voided>();
    bank.handle("code/TwoDimensionCodeNoSession.do?method=deleteCard", [voided](const RecordedRequest& r) {
        const std::string answer = deleteCardReply(r.body);
        if (r.body.empty())
            return Reply::json(answer);
        // A malformed body or a "content" that is no text gives an empty code here, so nothing is
        // recorded and the refusal already in `answer` goes out.
        const std::string code = QJsonDocument::fromJson(QByteArray::fromStdString(r.body))
                                     .object()
                                     .value("content")
                                     .toString()
                                     .toStdString();
        // Looking up and recording are a single insert under the lock, so of two requests with the
        // same code just one can succeed.
        std::lock_guard<std::mutex> held(voided->lock);
        if (!code.empty() && !voided->codes.insert(code).second)
            return Reply::json(reply("0", "该二维码已作废"));
        return Reply::json(answer);
    });
}

std::string QRCodeServices::deleteCardReply(const std::string& requestBody)
{
    if (requestBody.empty())
        return reply("1", "账户二维码已删除");
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(requestBody), &error);
    // For a document that is no object, object() is empty and the value undefined, so reading it
    // before the checks below does no harm.
    const QJsonValue content = doc.object().value("content");
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !content.isString() || content.toString().isEmpty())
        return reply("0", "请求参数错误");
    return reply("1", "作废成功");
}

}  // namespace testbank
