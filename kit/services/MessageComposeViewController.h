#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/ViewController.h"

#include <QString>

#include <functional>
#include <vector>

namespace kit::ui {
class Label;
}

namespace kit::services {

// The text-message composer. On a desktop the message goes to the desktop's
// handler of "sms:" addresses through the URL opener: "send" hands the body
// over, and a refused hand-over is a failed send. The owner dismisses the
// composer when it finishes. The caller gives every text shown.
class MessageComposeViewController : public kit::ui::ViewController {
public:
    enum class Result { Cancelled = 0, Sent = 1, Failed = 2 };

    struct Texts {
        QString title;
        QString cancel;
        QString send;
    };

    using FinishHandler = std::function<void(Result result)>;

    explicit MessageComposeViewController(Texts texts);
    ~MessageComposeViewController() override;
    QString className() const override { return QStringLiteral("MFMessageComposeViewController"); }

    // Whether this device can send texts at all (an opener that takes "sms:").
    static bool canSendText();
    // The address that hands `body` to the desktop's message handler.
    static QString messageUrl(const QString& body);

    QString body() const { return body_; }
    void setBody(const QString& body);
    void setFinishHandler(FinishHandler handler) { onFinish_ = std::move(handler); }

    void viewDidLoad() override;

    // What the send and cancel buttons do.
    void send();
    void cancel();

private:
    void finish(Result result);
    void fitBody();

    Texts texts_;
    QString body_;
    FinishHandler onFinish_;
    kit::ui::Label* bodyLabel_ = nullptr;
    kit::core::WeakPtrFactory<MessageComposeViewController> weakFactory_{this};
};

}  // namespace kit::services
