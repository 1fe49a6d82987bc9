/*
 * Gives screens a common bar, matches the side bar's drag strip to the stack depth, and takes down
 * a login panel. The strip is looked up from the key window's root as a screen appears and
 * disappears, so no pointer to the side bar is kept. Both login outcomes end in the same
 * dismissal, which removes the panel's view and then posts the notification.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"
#include "kit/core/NotificationCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

const QString QMXNotificationPopVC = QStringLiteral("popVC");

QMXBaseViewController::QMXBaseViewController() = default;

QMXBaseViewController::~QMXBaseViewController() = default;

void QMXBaseViewController::initNavBar()
{
    // A screen without a bar skips the base class setup too.
    if (hideNavBar())
        return;
    QMXViewController::initNavBar();
    setNavBarBg(kit::ui::Image::named(QStringLiteral("nav_bg.png")));
    showBackBarButton();
}

void QMXBaseViewController::viewWillAppear(bool animated)
{
    QMXViewController::viewWillAppear(animated);
    hidePanGesture();
}

void QMXBaseViewController::viewWillDisappear(bool animated)
{
    QMXViewController::viewWillDisappear(animated);
    hidePanGesture();
}

DrovaneController* QMXBaseViewController::sidebarController() const
{
    kit::ui::Window* window = kit::ui::Application::shared().keyWindow();
    kit::ui::ViewController* root = window ? window->rootViewController() : nullptr;
    if (auto* sidebar = dynamic_cast<DrovaneController*>(root))
        return sidebar;
    // At the bottom of the stack, whatever screens are pushed over it.
    if (auto* nav = dynamic_cast<kit::ui::NavigationController*>(root)) {
        const auto stack = nav->viewControllers();
        // An empty stack has no front element to read; a front screen of another type gives
        // nullptr from the cast.
        return stack.empty() ? nullptr : dynamic_cast<DrovaneController*>(stack.front());
    }
    return nullptr;
}

void QMXBaseViewController::hidePanGesture()
{
    kit::ui::NavigationController* nav = navigationController();
    const std::size_t n = nav ? nav->viewControllers().size() : 0;
    // Depth 1 shows the strip and depth 2 hides it. Without a navigation controller n is 0, and
    // that or a depth of 3 leaves the strip as it was.
    if (n != 1 && n != 2)
        return;
    DrovaneController* sidebar = sidebarController();
    kit::ui::ViewController* content = sidebar ? sidebar->contentViewController() : nullptr;
    if (!content || !content->isViewLoaded())
        return;
    if (kit::ui::View* strip = content->view()->viewWithTag(DrovaneController::kPanStripTag))
        strip->setHidden(n == 2);
}

void QMXBaseViewController::loginSuccess()
{
    dismissLoginView();
}

void QMXBaseViewController::loginCancle()
{
    dismissLoginView();
}

void QMXBaseViewController::dismissLoginView()
{
    if (!navLoginVC_)
        return;
    // Only the view is taken out here; navLoginVC_ goes on owning the controller.
    navLoginVC_->removeViewFromHierarchy();
    kit::core::NotificationCenter::defaultCenter().post(QMXNotificationPopVC);
}
