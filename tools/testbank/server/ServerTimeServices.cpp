/*
 * Answers the service with a time stamp or with one of several failing shapes, chosen by the mode.
 * The handler that install puts on the bank keeps its own copies of mode and time and builds the
 * reply anew at each request.
 */
#include "tools/testbank/server/ServerTimeServices.h"

#include "tools/testbank/server/TestBank.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace testbank {

std::string ServerTimeServices::now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
}

void ServerTimeServices::install(TestBank& bank, Mode mode, const std::string& time, double delaySeconds)
{
    bank.handle(service, [mode, time](const RecordedRequest&) {
        // Read per request, so an empty time follows the clock between calls.
        const QString stamp = QString::fromStdString(time.empty() ? now() : time);
        QJsonObject reply;
        switch (mode) {
        case Mode::NotJson:
            return Reply::text("<html>sysdate</html>");
        case Mode::NoTime:
            reply = {{"STATUS", "1"}, {"MSG", ""}};
            break;
        case Mode::Refused:
            reply = {{"time", stamp}, {"STATUS", "0"}, {"MSG", QString::fromUtf8(refusal)}};
            break;
        case Mode::Good:
        case Mode::Delay:
            reply = {{"time", stamp}, {"STATUS", "1"}, {"MSG", ""}};
            break;
        }
        return Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString());
    });
    // The script holds no reply of its own, so the handler above still answers after the wait; the
    // count of 1 leaves later requests undelayed.
    if (mode == Mode::Delay)
        bank.script(service, Script::delay(delaySeconds, 1));
}

}  // namespace testbank
