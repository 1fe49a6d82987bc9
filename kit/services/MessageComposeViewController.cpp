#include "kit/services/MessageComposeViewController.h"

#include "kit/core/UrlOpener.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <QUrl>

namespace kit::services {

using kit::ui::Button;
using kit::ui::ControlEvent;
using kit::ui::Label;

namespace {
constexpr double kBarHeight = 64;
}

MessageComposeViewController::MessageComposeViewController(Texts texts) : texts_(std::move(texts)) {}

MessageComposeViewController::~MessageComposeViewController() = default;

bool MessageComposeViewController::canSendText()
{
    return kit::core::UrlOpener::shared().canOpen(QStringLiteral("sms:"));
}

QString MessageComposeViewController::messageUrl(const QString& body)
{
    return QStringLiteral("sms:?body=") + QString::fromLatin1(QUrl::toPercentEncoding(body));
}

void MessageComposeViewController::setBody(const QString& body)
{
    body_ = body;
    if (bodyLabel_)
        bodyLabel_->setText(body_);
}

void MessageComposeViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    const double width = view()->bounds().width();
    auto bar = std::make_unique<kit::ui::View>(QRectF(0, 0, width, kBarHeight));
    bar->setBackgroundColor(QColor(247, 247, 247));
    auto title = std::make_unique<Label>(QRectF(70, 20, width - 140, 44));
    title->setText(texts_.title);
    title->setTextAlignment(kit::ui::TextAlignment::Center);
    title->setFont(kit::ui::systemFont(17, true));
    bar->add(std::move(title));
    auto weak = weakFactory_.getWeakPtr();
    auto cancelButton = std::make_unique<Button>(QRectF(6, 20, 64, 44));
    cancelButton->setTitle(texts_.cancel);
    cancelButton->setTitleColor(QColor(0, 122, 255));
    taps_.push_back(cancelButton->addTarget(ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto* self = weak.get())
            self->cancel();
    }));
    bar->add(std::move(cancelButton));
    auto sendButton = std::make_unique<Button>(QRectF(width - 70, 20, 64, 44));
    sendButton->setTitle(texts_.send);
    sendButton->setTitleColor(QColor(0, 122, 255));
    taps_.push_back(sendButton->addTarget(ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto* self = weak.get())
            self->send();
    }));
    bar->add(std::move(sendButton));
    view()->addSubview(std::move(bar));
    auto body = std::make_unique<Label>(QRectF(12, kBarHeight + 12, width - 24, 200));
    body->setNumberOfLines(0);
    body->setText(body_);
    bodyLabel_ = view()->add(std::move(body));
}

void MessageComposeViewController::send()
{
    finish(kit::core::UrlOpener::shared().open(messageUrl(body_)) ? Result::Sent : Result::Failed);
}

void MessageComposeViewController::cancel()
{
    finish(Result::Cancelled);
}

void MessageComposeViewController::finish(Result result)
{
    if (FinishHandler handler = onFinish_)
        handler(result);
}

}  // namespace kit::services
