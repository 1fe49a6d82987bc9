/*
 * Offers one text to several share targets and tells the user how it went. shareFunction checks
 * the text, finds a parent view, gathers entries from shareList and content from shareContent, and
 * hands the finished sheet over for display. Entries that carry a platform name end in the result
 * handler, which calls reportResult and then the caller's completion. Entries that carry a
 * function of their own run shareWeixinPyq or showSMSPicker instead, and these show their own
 * alerts.
 */
#include "QMXMobileBank/QMXMobileBank/View/Share/QMXShareSheet.h"

#include "QMXLibrary/Additions/UIAlertViewBlock.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kit/core/Settings.h"
#include "kit/services/MessageComposeViewController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Image.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {
const QString kTipTitle = QStringLiteral("温馨提示");
const QString kOK = QStringLiteral("确定");

void platformAlert(const QString& title, const QString& message)
{
    UIAlertViewBlock::alertWithTitle(title, message, {}, kOK, std::nullopt)->show();
}

kit::ui::View* sheetParent(kit::ui::ViewController& screen)
{
    // The root view of the key window is preferred to the screen's own view, which serves when
    // there is no key window or it has no root controller. The result can be null, so
    // shareFunction checks it.
    kit::ui::Window* window = kit::ui::Application::shared().keyWindow();
    if (window && window->rootViewController())
        return window->rootViewController()->view();
    return screen.view();
}
}  // namespace

bool QMXShareSheet::shareFunction(const QString& shareText, kit::ui::ViewController& screen, Completion completion)
{
    if (QMXUtil::strNilOrEmpty2(shareText))
        return false;
    kit::ui::View* parent = sheetParent(screen);
    if (!parent)
        return false;
    auto sheet = std::make_unique<kit::services::ShareSheet>(shareList(shareText, screen), shareContent(shareText),
                                                             QStringLiteral("取消"));
    // Set before the sheet is moved into show, after which `sheet` is null. The alert comes first
    // and the completion second, and an empty completion is allowed.
    sheet->setResultHandler([completion = std::move(completion)](State state, const QString& error) {
        reportResult(state, error);
        if (completion)
            completion(state, error);
    });
    kit::services::ShareSheet::show(std::move(sheet), *parent);
    // True means that the sheet was put up, not that anything was shared; that outcome comes later
    // through the handler.
    return true;
}

std::vector<kit::services::ShareSheet::Item> QMXShareSheet::shareList(const QString& shareText,
                                                                      kit::ui::ViewController& screen)
{
    using Item = kit::services::ShareSheet::Item;
    using kit::ui::Image;
    // An entry can be tapped long after this function has returned, so the functions below copy
    // the text and hold the screen weakly. The SMS entry does nothing once the screen is gone.
    kit::core::WeakPtr<kit::ui::ViewController> weakScreen = screen.weak();
    std::vector<Item> items;
    items.push_back({QStringLiteral("微信好友"), Image::named(QStringLiteral("share_wechat.png")), weChatPlatform(),
                     kWeChatSessionScene, {}});
    items.push_back({QStringLiteral("微信朋友圈"), Image::named(QStringLiteral("wxpyq.png")), QString(), 0,
                     [shareText] { shareWeixinPyq(shareText); }});
    items.push_back({QStringLiteral("QQ"), Image::named(QStringLiteral("share_qq.png")), qqPlatform(), 0, {}});
    items.push_back({QStringLiteral("QQ空间"), Image::named(QStringLiteral("share_qzone.png")), qZonePlatform(), 0, {}});
    items.push_back({QStringLiteral("短信"), Image::named(QStringLiteral("sms.png")), QString(), 0,
                     [shareText, weakScreen] {
                         if (kit::ui::ViewController* target = weakScreen.get())
                             showSMSPicker(shareText, *target);
                     }});
    return items;
}

kit::services::ShareConnector::Content QMXShareSheet::shareContent(const QString& shareText)
{
    return {shareText, QStringLiteral("青岫银行个人手机银行"),
            kit::core::Settings::shared().string(QStringLiteral("share.portalUrl")), shareText};
}

void QMXShareSheet::showSMSPicker(const QString& shareText, kit::ui::ViewController& screen)
{
    using kit::services::MessageComposeViewController;
    // Asked before the composer is made, so a device that cannot send texts gets an alert and no
    // composer.
    if (!MessageComposeViewController::canSendText()) {
        platformAlert(kTipTitle, QStringLiteral("设备不支持短信功能"));
        return;
    }
    auto composer = std::make_unique<MessageComposeViewController>(
        MessageComposeViewController::Texts{QStringLiteral("新信息"), QStringLiteral("取消"), QStringLiteral("发送")});
    composer->setBody(shareText);
    // Closed whatever the outcome; nothing is shown.
    composer->setFinishHandler([weakScreen = screen.weak()](MessageComposeViewController::Result) {
        if (kit::ui::ViewController* target = weakScreen.get())
            target->dismissViewController(true);
    });
    screen.presentViewController(std::move(composer), true);
}

void QMXShareSheet::shareWeixinPyq(const QString& shareText)
{
    kit::services::ShareConnector& weChat = kit::services::ShareConnector::shared(weChatPlatform());
    // The checks run from the general to the particular: client present, then client able to
    // share, then the sending itself. Each failure has its own alert and the first one ends the
    // attempt.
    if (!weChat.isInstalled()) {
        platformAlert(QStringLiteral("您尚未安装微信客户端!"), QString());
        return;
    }
    if (!weChat.isSupported()) {
        platformAlert(QStringLiteral("您当前安装微信客户端版本过低!"), QString());
        return;
    }
    kit::services::ShareConnector::Content message;
    message.text = shareText;  // text only
    if (!weChat.send(message, kWeChatTimelineScene))
        platformAlert(QStringLiteral("发送失败，请重新发送!"), QString());
}

void QMXShareSheet::reportResult(State state, const QString& error)
{
    // A cancel matches neither branch and stays silent. So does a failure whose text contains
    // "ERROR" in capitals; other failure texts are shown to the user as they are.
    if (state == State::Success)
        QMXUtil::showAlert(kTipTitle, QStringLiteral("分享成功"));
    else if (state == State::Fail && !error.contains(QLatin1String("ERROR")))
        QMXUtil::showAlert(kTipTitle, error);
}
