#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QMXHTTPRequest;

// The server's time for the secure keyboard's password record:
// "common/sysdate.do", a POST without a body, answered {"time", "STATUS",
// "MSG"}. One instance for the process serves the login panel; the bank web
// screen makes its own request and reads the reply the same way.
//
// Only a real time is ever handed over: 14 digits with STATUS "1". A reply
// without one (no time, a refusal, no JSON) shows its alert and hands over
// nothing, so the keyboard never packs the placeholder as the server's time.
class GetServerTimer {
public:
    static constexpr const char* kService = "common/sysdate.do";
    static constexpr const char* kPlaceholder = "11111111111111";
    static constexpr double kTimeout = 30;
    // The bank web screen's own request keeps the library's default.
    static constexpr double kScreenTimeout = 20;
    static constexpr int kTimeDigits = 14;

    using TimeBlock = std::function<void(const QString& time)>;

    struct Reply {
        bool isObject = false;
        std::optional<QString> time;  // "time" when it is a text of 14 digits
        bool accepted = false;        // STATUS "1"
        QString message;              // MSG
        // The time to hand over: accepted, with a real time.
        std::optional<QString> handedTime() const { return accepted ? time : std::nullopt; }
    };

    static GetServerTimer& shareServerTime();
    // Starts the exchange; `block` runs once, on the main thread, with the
    // server's time, or never.
    static void getServerTime(TimeBlock block);

    // The request both users send, made and not started.
    static std::unique_ptr<QMXHTTPRequest> makeRequest(double timeout);
    // Hides the wait view, logs and reads the reply, and shows the alert of
    // a reply that hands over no time.
    static Reply finishReply(QMXHTTPRequest& request);
    static Reply readReply(const std::optional<QString>& text);

    // The last time received, or the placeholder.
    const QString& timeStr() const { return timeStr_; }
    const QMXHTTPRequest* getServerTimeRequest() const { return getServerTimeRequest_.get(); }

private:
    GetServerTimer() = default;

    std::shared_ptr<QMXHTTPRequest> getServerTimeRequest_;
    QString timeStr_ = QString::fromLatin1(kPlaceholder);
};
