#pragma once

#include "kit/core/WeakPtr.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class KembleReplyDocument;
class QMXHTTPRequest;

// The bank web screen's SMS one-time-code commands: 27 asks the one-time-code
// service for a challenge (the server sends the SMS), 28 answers it with the
// code the user typed into the page. The page shows every text itself: the
// results go to its callbacks, and only a network failure shows an alert.
//
// Each command's reply calls the callback that command named, whatever
// commands ran in between. The screen owns this object; replies that come
// after it is gone do nothing.
class QMXSmsCodeCommands {
public:
    // Calls a page function with quoted values ("%@('%@')", "%@('%@','%@')").
    using PageCall = std::function<void(const QString& function, const QStringList& values)>;

    explicit QMXSmsCodeCommands(PageCall pageCall);
    ~QMXSmsCodeCommands();
    QMXSmsCodeCommands(const QMXSmsCodeCommands&) = delete;
    QMXSmsCodeCommands& operator=(const QMXSmsCodeCommands&) = delete;

    // Command 27 with the event's argument ({"custName", "serialNumber",
    // "callback"}). The callback name when the argument is a JSON object;
    // none, and nothing done, otherwise.
    std::optional<QString> requestChallenge(const QString& argument);
    // Command 28 with the event's argument ({"code", "callback"}); the same
    // answer. While an answer is under way a second one is not sent: the
    // service takes one answer per challenge.
    std::optional<QString> sendResponse(const QString& argument);

    // --- the attempt ---
    const QString& timeStr() const { return timeStr_; }
    const QString& user_name() const { return userName_; }
    const QString& key_main() const { return keyMain_; }
    const QString& key_sec() const { return keySec_; }
    const QString& challenge_data() const { return challengeData_; }
    const QString& passStr() const { return passStr_; }
    const QString& error_code() const { return errorCode_; }
    const QString& verification_result() const { return verificationResult_; }
    QMXHTTPRequest* messageRequest() const { return messageRequest_.get(); }
    QMXHTTPRequest* messageRequestSubmit() const { return messageRequestSubmit_.get(); }

private:
    std::unique_ptr<QMXHTTPRequest> makeRequest(const QString& url,
                                                void (QMXSmsCodeCommands::*finished)(const KembleReplyDocument*,
                                                                                     const QString&),
                                                const QString& callback);
    void challengeFinished(const KembleReplyDocument* reply, const QString& callback);
    void responseFinished(const KembleReplyDocument* reply, const QString& callback);

    PageCall pageCall_;
    QString timeStr_;
    QString userName_;
    QString keyMain_;
    QString keySec_;
    QString challengeData_;
    QString passStr_;
    QString errorCode_;
    QString verificationResult_;
    std::unique_ptr<QMXHTTPRequest> messageRequest_;
    std::unique_ptr<QMXHTTPRequest> messageRequestSubmit_;
    kit::core::WeakPtrFactory<QMXSmsCodeCommands> weakFactory_{this};
};
