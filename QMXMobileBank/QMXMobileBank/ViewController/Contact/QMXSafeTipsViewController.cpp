/*
 * Fetches a text from the server and shows it in a scroll view below the navigation bar. Loading
 * the page starts a request, whose completion comes back to finished; that either passes the text
 * to showTips or raises an alert. The page owns the request, and the completion reaches the page
 * through a weak pointer. The two views are made on the first successful reply and reused after
 * that.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/QMXSafeTipsViewController.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/Device.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextMetrics.h"

using namespace kit::ui;

QMXSafeTipsViewController::QMXSafeTipsViewController() = default;

QMXSafeTipsViewController::~QMXSafeTipsViewController() = default;

void QMXSafeTipsViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("安全提示"));
    view()->setBackgroundColor(Qt::white);
    // A request already under way is left to finish; starting another would replace it.
    if (!requestOfSafeMessage_ || !requestOfSafeMessage_->isLoading())
        sendRequestSafeMessage();
}

void QMXSafeTipsViewController::sendRequestSafeMessage()
{
    auto request = QMXHTTPRequest::requestWithURL(QMXShareUtil::getServerURL(QString::fromLatin1(kService)));
    request->setRequestMethod(QStringLiteral("GET"));
    // The reply can come after the page is gone; the weak pointer is then null and the reply is
    // dropped.
    auto self = weakFactory_.getWeakPtr();
    request->setCompletionBlock([self](QMXHTTPRequest* r) {
        if (auto* screen = self.get())
            screen->finished(r);
    });
    // Replacing the request cancels the previous one.
    requestOfSafeMessage_ = std::move(request);
    // Started only once the member owns it, so the request does not depend on this function's
    // local pointer while it runs.
    requestOfSafeMessage_->start();
}

void QMXSafeTipsViewController::finished(QMXHTTPRequest* request)
{
    // No response and an empty body are treated alike, as a failed connection.
    const QString text = request->responseString().value_or(QString());
    if (text.isEmpty()) {
        QMXUtil::showAlert(QStringLiteral("温馨提示"), QStringLiteral("无法链接到服务器"));
        return;
    }
    const QVariantMap reply = QMXJSON::JSONValue(text).toMap();
    const QVariant status = reply.value(QStringLiteral("status"));
    // Success needs the text "1". A JSON number 1 is not a string and takes the failure path
    // below.
    if (status.typeId() == QMetaType::QString && status.toString() == QLatin1String("1")) {
        // The text sits at result.msg.message. A missing level turns into an empty map, so the
        // lookup ends in an invalid value and an empty text is shown.
        const QVariant tips =
            reply.value(QStringLiteral("result")).toMap().value(QStringLiteral("msg")).toMap().value(QStringLiteral("message"));
        showTips(tips.typeId() == QMetaType::QString ? tips.toString() : QString());
        return;
    }
    const QVariant message = reply.value(QStringLiteral("message"));
    QMXUtil::showAlert(QStringLiteral("温馨提示"), message.typeId() == QMetaType::QString ? message.toString() : QString());
}

void QMXSafeTipsViewController::showTips(const QString& text)
{
    const double w = kit::core::Device::profile().screenWidth;
    const QFont font = systemFont(16);
    // The height the text needs at full screen width drives the sizes below. With h = 300 the
    // scroll view and the label are 500 high and the content is 600.
    const double h = TextMetrics::shared().measure(text, font, w, 0).height();
    if (!backGroundView_) {
        const QRectF bar = navBar()->frame();
        backGroundView_ = view()->add(std::make_unique<ScrollView>(QRectF(0, bar.y() + bar.height() + 2, w, h + 200)));
    } else {
        // A later reply changes only the height; position and width stay as first set.
        QRectF f = backGroundView_->frame();
        f.setHeight(h + 200);
        backGroundView_->setFrame(f);
    }
    backGroundView_->setContentSize(QSizeF(w, 2 * h));
    if (!textView_) {
        auto label = std::make_unique<Label>();
        label->setFont(font);
        label->setNumberOfLines(0);
        label->setBackgroundColor(Qt::transparent);
        label->setUserInteractionEnabled(false);
        textView_ = backGroundView_->add(std::move(label));
    }
    textView_->setFrame(QRectF(0, 0, w, h + 200));
    textView_->setText(text);
}
