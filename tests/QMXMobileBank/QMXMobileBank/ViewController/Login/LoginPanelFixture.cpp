/*
 * Brings the login panel up on a window from reset shared state and takes it down again. SetUp()
 * prepares home, defaults, fonts, globals and the client before build() creates a controller that
 * may read them. build() passes ownership from panel to root container to window, so root_ and
 * panel_ are borrowed pointers.
 */
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Login/LoginPanelFixture.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Login/QMXLoginViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"

void LoginPanelFixture::SetUp()
{
    kit::core::Paths::setHome(home_.path());
    kit::core::UserDefaults::resetStandard();
    // The screens are written with the host's fonts: lay them out so.
    kit::host::QtTextMetrics::install();
    kit::ui::Application::shared().resetForTesting();
    QMXMBankGlobal::sharedData().reset();
    bank_.configureClient();
}

void LoginPanelFixture::TearDown()
{
    alerts_.reset();
    // The window is null when a test never called build(). Emptying it destroys the controllers
    // while the bank and clock still live; root_ and panel_ must not be used after this.
    if (window_)
        window_->setRootViewController(nullptr);
    kit::ui::Application::shared().resetForTesting();
    QMXMBankGlobal::sharedData().reset();
}

void LoginPanelFixture::build(bool inNavigation)
{
    auto panel = QMXViewController::create<QMXLoginViewController>();
    panel_ = panel.get();
    auto root = std::make_unique<QMXRootViewController>(std::move(panel));
    root_ = root.get();
    window_ = std::make_unique<kit::ui::Window>();
    if (inNavigation)
        window_->setRootViewController(std::make_unique<kit::ui::NavigationController>(std::move(root)));
    else
        window_->setRootViewController(std::move(root));
    window_->makeKeyAndVisible();
    alerts_.emplace();
    panel_->view();
    clock_.advance(1);
}
