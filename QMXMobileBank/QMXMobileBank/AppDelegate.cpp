#include "QMXMobileBank/QMXMobileBank/AppDelegate.h"

#include "QMXMobileBank/QMXMobileBank/Platform/QMXShareKit.h"
#include "QMXMobileBank/Share/Model/VYKLocationModel.h"
#include "kit/core/Settings.h"

namespace {

QString setting(const char* name)
{
    return kit::core::Settings::shared().string(QStringLiteral("shell.") + QLatin1String(name));
}

}  // namespace

bool AppDelegate::didFinishLaunching()
{
    registerMapService();
    registerSharingKit();
    initializePlat();
    return true;
}

void AppDelegate::registerMapService()
{
    map_ = std::make_unique<QMXMapService>();
    // A refused key leaves the maps without service; the launch goes on
    // (its diagnostic line goes to the system log, which keeps nothing).
    map_->start(setting("mapAccessKey"));
    // The demo walks a configured route in place of the device's position; a
    // broken route leaves the device's.
    VYKLocationModel::installScriptedRoute();
}

void AppDelegate::registerSharingKit()
{
    QMXShareKit::shared().registerApp(setting("sharingAppKey"));
}

void AppDelegate::initializePlat()
{
    QMXShareKit& kit = QMXShareKit::shared();
    kit.connectSMS();
    kit.connectWeChat(setting("weChatAppId"));
    kit.connectQQ(setting("qqAppKey"));
}

void AppDelegate::applicationWillResignActive()
{
    QMXMapService::pauseMapViews();
}

void AppDelegate::applicationDidBecomeActive()
{
    QMXMapService::resumeMapViews();
}

void AppDelegate::onGetNetworkState(int /*code*/)
{
    // Its diagnostic line goes to the system log, which keeps nothing.
}
