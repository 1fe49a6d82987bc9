/*
 * Gives a screen its own bar in place of the navigation controller's, a wait panel and a shake
 * notification. The setup hook sets the defaults, and viewDidLoad ends the program if it was
 * skipped, then has initNavBar put the bar into the view. Each viewWillAppear refreshes the bar's
 * top item and may add a back item that leads to backToPrev. The view tree owns the bar and the
 * panel once they are in it.
 */
#include "QMXLibrary/ViewController/QMXViewController.h"

#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/Object/QMXNavItem.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXLibrary/View/VYKWaitView.h"
#include "QMXLibrary/ViewController/QMXTabBarViewController.h"
#include "kit/core/LogSink.h"
#include "kit/core/NotificationCenter.h"
#include "kit/ui/NavigationController.h"

#include <QtGlobal>

const QString QMXNotificationDeviceShake = QStringLiteral("com.lumbra.device.shake");

namespace {

double defaultBarHeight()
{
    return QMXUtil::isIOS_7() ? 64 : 44;
}

}  // namespace

QMXViewController::QMXViewController() = default;

QMXViewController::~QMXViewController() = default;

void QMXViewController::runSetup()
{
    if (setupRuns_ > 0)
        return;
    // Counted before the hook runs, so setupDone() is already true inside setup.
    ++setupRuns_;
    setup();
}

void QMXViewController::setup()
{
    navShowBack_ = true;
    hideNavBar_ = false;
    navHeight_ = defaultBarHeight();
    winShake_ = false;
}

QMXNavBar* QMXViewController::navBar()
{
    if (auto* bar = static_cast<QMXNavBar*>(bar_.get()))
        return bar;
    // Asking view() here could load the view and re-enter this method through initNavBar. A width
    // of 0 is harmless, as initNavBar sets the real one.
    const double width = isViewLoaded() ? view()->bounds().width() : 0;
    ownedBar_ = std::make_unique<QMXNavBar>(QRectF(0, 0, width, defaultBarHeight()));
    bar_ = ownedBar_->weak();
    return ownedBar_.get();
}

void QMXViewController::viewDidLoad()
{
    if (!setupDone())
        qFatal("QMXViewController: a screen made without QMXViewController::create skipped its setup");
    ViewController::viewDidLoad();
    // Loading turns the back item on again, so setNavShowBack(false) lasts only when called after
    // this point.
    navShowBack_ = true;
    initNavBar();
}

void QMXViewController::initNavBar()
{
    QMXNavBar* bar = navBar();
    bar->setFrame(QRectF(0, 0, view()->bounds().width(), bar->frame().height()));
    // Three cases: a bar not yet in a view is handed over, one in another view is moved here, and
    // one already here stays.
    if (ownedBar_)
        view()->addSubview(std::move(ownedBar_));
    else if (bar->superview() != view())
        view()->addSubview(bar->removeFromSuperview());
}

void QMXViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (kit::ui::NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, false);
    // An item set through setTopItem wins. Otherwise a new one is built each time, so a changed
    // title shows at the next appearance.
    if (topItem_)
        navBar()->setTopItem(topItem_);
    else
        navBar()->setTopItem(std::make_shared<QMXNavItem>(title(), navLogoImg_));
    showBackBarButton();
}

void QMXViewController::showBackBarButton()
{
    if (!navShowBack_)
        return;
    kit::ui::NavigationController* nav = navigationController();
    if (!nav)
        return;
    const auto stack = nav->viewControllers();
    // In a stack [A, B], B gets a back item; A, as the root, does not, nor does a screen that is
    // not on top.
    if (stack.empty() || stack.front() == this || stack.back() != this)
        return;
    QMXNavBar* bar = navBar();
    // An item already on the left stays, whether set by the screen or added at an earlier
    // appearance.
    if (bar->leftBarButtonItem())
        return;
    auto back = std::make_shared<QMXBarButtonItem>();
    back->initBackWithTarget(weakScreen(), &QMXViewController::backToPrev);
    bar->setLeftBarButtonItem(std::move(back));
}

void QMXViewController::backToPrev()
{
    if (kit::ui::NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void QMXViewController::setTopItem(std::shared_ptr<QMXNavItem> item)
{
    // Kept as well as passed on, so viewWillAppear can set it again. A null item brings back the
    // one built from the title.
    topItem_ = item;
    navBar()->setTopItem(std::move(item));
}

void QMXViewController::setNavBarBg(const kit::ui::Image& img)
{
    navBar()->setBgImg(img);
}

void QMXViewController::setTabBarController(QMXTabBarViewController* c)
{
    tabBarController_ = c ? c->weakTabBarController() : kit::core::WeakPtr<QMXTabBarViewController>();
}

void QMXViewController::showActivity(const std::optional<QString>& text)
{
    VYKWaitView* wait = waitView_.get();
    if (!wait) {
        wait = VYKWaitView::initWithSuperView(*view());
        wait->setLoadingText(QStringLiteral("加载中..."));
        waitView_ = wait->weak().dynamicCast<VYKWaitView>();
    }
    // An empty text still counts as a text and replaces the shown one; only nullopt keeps it.
    if (text)
        wait->setLoadingText(*text);
    wait->show(text.value_or(QString()));
}

void QMXViewController::hideActivity()
{
    VYKWaitView* wait = waitView_.get();
    // isViewLoaded() is tested before view(), so hiding does not load a view.
    if (!wait || !isViewLoaded() || !wait->isDescendantOf(view()))
        return;
    wait->hidden();
}

void QMXViewController::motionBegan(kit::ui::MotionType)
{
    kit::core::LogSink::write(QStringLiteral("Shake Begin"));
}

void QMXViewController::motionEnded(kit::ui::MotionType m)
{
    kit::core::LogSink::write(QStringLiteral("Shake Ended"));
    // Posted only when winShake_ is on, which setup leaves off; the log line is written either
    // way.
    if (m == kit::ui::MotionType::Shake && winShake_)
        kit::core::NotificationCenter::defaultCenter().post(QMXNotificationDeviceShake, this);
}

void QMXViewController::motionCancelled(kit::ui::MotionType)
{
    kit::core::LogSink::write(QStringLiteral("Shake Cancle"));
}
