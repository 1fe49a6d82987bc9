#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootViewController.h"

#include "QMXLibrary/Global/QMXGlobal.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootTabBarViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Setting/VYKSettingViewController.h"
#include "kit/ui/Layer.h"
#include "kit/ui/View.h"

using namespace kit::ui;

QMXRootViewController::QMXRootViewController(std::unique_ptr<ViewController> loginPanel)
{
    QMXGlobal::sharedInstance().setGlobalShowLog(false);
    VYKSettingViewController::initConfig();
    if (!loginPanel) {
        loginPanel = std::make_unique<ViewController>();
        loginPanel->view()->setBackgroundColor(QColor(0xF2, 0xF2, 0xF2));
    }
    setRightSidebarViewController(std::move(loginPanel));
    auto tabs = QMXTabBarViewController::create<QMXRootTabBarViewController>();
    // Its view now, so that the four tab screens are built (and send their
    // first requests) during start-up.
    tabs->view();
    setContentViewController(std::move(tabs));
    Layer& layer = contentViewController()->view()->layer();
    layer.setShadowOpacity(0.5);
    layer.setShadowColor(Qt::black);
    layer.setShadowOffset(QSizeF(2, 2));
    setSelectedTransitionStyle(kTransitionStyle);
}

QMXRootViewController::~QMXRootViewController() = default;
