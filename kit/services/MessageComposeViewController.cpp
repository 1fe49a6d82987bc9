/*
 * Shows the text of a message under a bar with cancel and send, and reports one of three results
 * to the owner. The body is kept apart from its label, so it can be set before the view loads and
 * is shown once it does. Both buttons end in finish(), which leaves the controller on screen for
 * the owner to dismiss.
 */
#include "kit/services/MessageComposeViewController.h"

#include "kit/core/UrlOpener.h"
#include "kit/services/PickerBar.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <QUrl>

#include <algorithm>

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
    // Encoding keeps the body's own signs from being read as parts of the address: "Hi & bye"
    // becomes "sms:?body=Hi%20%26%20bye".
    return QStringLiteral("sms:?body=") + QString::fromLatin1(QUrl::toPercentEncoding(body));
}

void MessageComposeViewController::setBody(const QString& body)
{
    body_ = body;
    if (!bodyLabel_)
        return;
    bodyLabel_->setText(body_);
    fitBody();
}

// Needs the label to exist, so callers check for it or create it first.
void MessageComposeViewController::fitBody()
{
    // The text starts under the bar, as a message being written does.
    const QRectF frame = bodyLabel_->frame();
    // In a view 300 high with the label's top at 56, the text gets at most 300 - 56 - 12 = 232,
    // and longer text is held to that height. A view too low for any text gives 0 rather than a
    // negative height.
    const double available = std::max(0.0, view()->bounds().height() - frame.top() - 12);
    const QSizeF fitted = bodyLabel_->sizeThatFits(QSizeF(frame.width(), available));
    bodyLabel_->setFrame(QRectF(frame.topLeft(), QSizeF(frame.width(), std::min(fitted.height(), available))));
}

void MessageComposeViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    const double width = view()->bounds().width();
    auto weak = weakFactory_.getWeakPtr();
    auto bar = std::make_unique<PickerBar>(width, texts_.title);
    // The buttons hold weak references, so a tap after the controller is gone does nothing.
    bar->addButton(PickerBar::Side::Left, texts_.cancel, [weak] {
        if (auto* self = weak.get())
            self->cancel();
    });
    bar->addButton(PickerBar::Side::Right, texts_.send, [weak] {
        if (auto* self = weak.get())
            self->send();
    });
    view()->addSubview(std::move(bar));
    // The height of 200 is provisional; fitBody() replaces it once the text is set.
    auto body = std::make_unique<Label>(QRectF(12, kBarHeight + 12, width - 24, 200));
    body->setNumberOfLines(0);
    body->setText(body_);
    bodyLabel_ = view()->add(std::move(body));
    fitBody();
}

void MessageComposeViewController::send()
{
    // Sent means that the opener accepted the address, not that a message went out.
    finish(kit::core::UrlOpener::shared().open(messageUrl(body_)) ? Result::Sent : Result::Failed);
}

void MessageComposeViewController::cancel()
{
    finish(Result::Cancelled);
}

void MessageComposeViewController::finish(Result result)
{
    // The handler is called through a copy, so it may replace the stored handler or destroy the
    // controller while it runs.
    if (FinishHandler handler = onFinish_)
        handler(result);
}

}  // namespace kit::services
