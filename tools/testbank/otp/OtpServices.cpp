/*
 * Connects the one-time-code servlets to the bank's HTTP paths and shows the sent codes as a page.
 * install() registers four handlers that share one mutex and one OtpServlets object. Challenge and
 * response travel in a request parameter, and the session cookie links a verified response to the
 * later bind notice.
 */
#include "tools/testbank/otp/OtpServices.h"

#include "tools/testbank/login/LoginServices.h"
#include "tools/testbank/otp/OtpServlets.h"
#include "tools/testbank/server/TestBank.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

namespace testbank {

namespace {

std::string session(const RecordedRequest& request)
{
    return LoginServices::cookieValue(request.header("Cookie"), LoginServices::kCookieName);
}

// Works character by character on the input, so the '&' of an entity already written is not
// escaped again.
std::string escapeHtml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string noticeReply(const char* status, const std::string& message)
{
    const QJsonObject o{{"status", status}, {"message", QString::fromStdString(message)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace

std::string OtpServices::outboxPage(const OtpServlets& servlets)
{
    std::string rows;
    const auto sent = servlets.outbox();
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
        rows += "<tr><td>" + escapeHtml(it->user) + "</td><td>" + escapeHtml(it->code) + "</td></tr>";
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>SMS outbox</title></head><body>"
           "<h1>SMS outbox</h1><table><tr><th>user</th><th>code</th></tr>" + rows + "</table></body></html>";
}

void OtpServices::install(TestBank& bank, OtpServlets& servlets)
{
    // The bank serves on its own threads; the servlets keep state.
    auto lock = std::make_shared<std::mutex>();
    // Makes both servlet handlers; the flag is copied into each one and decides which servlet it
    // calls.
    auto serve = [&servlets, lock](bool challenge) {
        return [&servlets, lock, challenge](const RecordedRequest& request) {
            if (request.method != "POST")
                return Reply::text("", 405);
            std::lock_guard guard(*lock);
            const std::string data = request.param("kemble_data");
            return Reply::text(challenge ? servlets.challenge(data) : servlets.response(data, session(request)), 200,
                               "text/plain;charset=UTF-8");
        };
    };
    bank.handle("getChallengeServlet", serve(true));
    bank.handle("sendResponseServlet", serve(false));
    bank.handle(kBindNotice, [&servlets, lock](const RecordedRequest& request) {
        if (request.method != "POST")
            return Reply::text("", 405);
        std::lock_guard guard(*lock);
        // A successful notice uses up the session's verification, so repeating it without a new
        // verified response gets status "0".
        if (!servlets.bindNotice(session(request)))
            return Reply::json(noticeReply("0", kNotVerified));
        return Reply::json(noticeReply("1", "设备绑定成功"));
    });
    bank.handleTestEndpoint("outbox", [&servlets, lock](const RecordedRequest&) {
        std::lock_guard guard(*lock);
        return Reply::text(outboxPage(servlets));
    });
}

}  // namespace testbank
