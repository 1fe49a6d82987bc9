#include "kit/services/MessageComposeViewController.h"

#include "kit/core/UrlOpener.h"
#include "kit/services/PickerBar.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <QUrl>

namespace kit::services {

using kit::ui::Label;

namespace {
constexpr double kBarHeight = PickerBar::kHeight;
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
    auto weak = weakFactory_.getWeakPtr();
    auto bar = std::make_unique<PickerBar>(width, texts_.title);
    bar->addButton(PickerBar::Side::Left, texts_.cancel, [weak] {
        if (auto* self = weak.get())
            self->cancel();
    });
    bar->addButton(PickerBar::Side::Right, texts_.send, [weak] {
        if (auto* self = weak.get())
            self->send();
    });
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
