/*
 * Runs the app's screen shell at small scale: a side-bar container as the window's root, a tab
 * container inside it, and one navigation stack per tab with a base screen at the bottom. The
 * fixture builds this nesting from the inside out and keeps raw pointers to each level, while the
 * window owns the whole through its root. Tests push, pop, tap and drag on it, then check which
 * stack is shown, the navigation bar and the narrow pan strip at the right edge. Animations run on
 * the manual clock, so a test advances it before reading a state that follows one.
 */
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/Object/QMXTabBarItem.h"
#include "QMXLibrary/View/QMXBarButton.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXLibrary/ViewController/QMXTabBarViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseScrollViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "kit/core/NotificationCenter.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

// The shell in small: the side-bar container around a tab container whose
// tabs are stacks of base screens.
class BaseScreenShellTest : public UiTest {
protected:
    Window window{QRectF(0, 0, 320, 568)};
    DrovaneController* sidebar = nullptr;
    QMXTabBarViewController* tabs = nullptr;
    // One stack per tab, in tab order; the tab container owns them.
    std::vector<QMXNavigationController*> stacks;

    BaseScreenShellTest()
    {
        std::vector<std::unique_ptr<ViewController>> children;
        std::vector<std::shared_ptr<QMXTabBarItem>> items;
        for (const char* title : {"首页", "手机银行"}) {
            auto root = QMXViewController::create<QMXBaseViewController>();
            root->setTitle(QString::fromUtf8(title));
            auto nav = std::make_unique<QMXNavigationController>(std::move(root));
            // The raw pointer is taken before the move hands the stack over; the same goes for
            // tabs and sidebar further down.
            stacks.push_back(nav.get());
            children.push_back(std::move(nav));
            auto item = std::make_shared<QMXTabBarItem>(QString::fromUtf8(title), Image::filled(QSizeF(50, 50), Qt::gray),
                                                        Image::filled(QSizeF(50, 50), Qt::red), 0);
            item->setTitleFont(systemFont(12));
            items.push_back(std::move(item));
        }
        auto container = QMXTabBarViewController::create<QMXTabBarViewController>(std::move(children));
        container->tabBar()->setItems(items);
        container->tabBar()->setBgImg(Image::filled(QSizeF(320, 49), QColor(40, 40, 40)));
        tabs = container.get();
        // The root screens were created before the tab container existed, so they are told of it
        // here. The cast holds because each stack was given a base screen as its root above.
        for (QMXNavigationController* nav : stacks)
            static_cast<QMXViewController*>(nav->topViewController())->setTabBarController(tabs);
        auto root = std::make_unique<DrovaneController>(std::move(container));
        sidebar = root.get();
        window.setRootViewController(std::move(root));
        window.makeKeyAndVisible();
        advance(1);
        window.layoutIfNeededTree();
    }
    // Pushes with animation and waits it out, so callers find the stack at rest and laid out. The
    // returned screen belongs to the stack and is gone once popped.
    QMXBaseViewController* push(std::size_t tab, const QString& title)
    {
        auto screen = QMXViewController::create<QMXBaseViewController>();
        screen->setTitle(title);
        QMXBaseViewController* raw = screen.get();
        stacks[tab]->pushViewController(std::move(screen), true);
        advance(1);
        window.layoutIfNeededTree();
        return raw;
    }
    // Searches the tab container's view by tag at every call; null if the strip is not there.
    View* strip() const { return tabs->view()->viewWithTag(DrovaneController::kPanStripTag); }
};

TEST_F(BaseScreenShellTest, TheLookupFindsTheContainerAtTheRootOrOnTopOfARootStack)
{
    auto* root = static_cast<QMXBaseViewController*>(stacks[0]->topViewController());
    EXPECT_EQ(root->sidebarController(), sidebar);
    ASSERT_NE(strip(), nullptr);
    // The strip is 8 wide at the right edge, 320 - 8 = 312, and runs from 64 down to 64 + 455 =
    // 519, which leaves the lowest 49 of the 568 to the tab bar.
    EXPECT_EQ(strip()->frame(), QRectF(312, 64, 8, 455));
    EXPECT_FALSE(strip()->isHidden());

    // The lookup goes through the key window, not through the window the screen is in: once this
    // second window is key, a screen of the first one finds the container here.
    Window other(QRectF(0, 0, 320, 568));
    auto wrapped = std::make_unique<NavigationController>(std::make_unique<DrovaneController>());
    auto* inner = static_cast<DrovaneController*>(wrapped->topViewController());
    other.setRootViewController(std::move(wrapped));
    other.makeKeyAndVisible();
    EXPECT_EQ(root->sidebarController(), inner);
    // Replacing the root destroys the stack and the container in it, so inner must not be used
    // after this. A plain root holds no container, and the lookup gives null.
    other.setRootViewController(std::make_unique<ViewController>());
    EXPECT_EQ(root->sidebarController(), nullptr);
    // Makes the fixture's window key again before the local one is destroyed.
    window.makeKeyAndVisible();
}

TEST_F(BaseScreenShellTest, PushingHidesTheStripAndGivesTheBackItemPoppingShowsIt)
{
    QMXBaseViewController* second = push(0, QStringLiteral("转账汇款"));
    EXPECT_TRUE(strip()->isHidden());
    const auto& back = second->navBar()->leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->title(), QStringLiteral(" 返回"));
    const QSizeF goBack = Image::named(QStringLiteral("nav_goback.png")).size();
    // The button takes its size from the picture and keeps its lower edge at 60, whatever the
    // picture's height.
    EXPECT_EQ(second->navBar()->leftButton()->frame(), QRectF(5, 60 - goBack.height(), goBack.width(), goBack.height()));
    EXPECT_FALSE(second->navBar()->backgroundView()->image().isNull());  // "nav_bg.png"

    // On the third level, and after one pop back to the second, the strip stays hidden; only the
    // stack's root shows it again.
    push(0, QStringLiteral("第三层"));
    EXPECT_TRUE(strip()->isHidden());
    stacks[0]->popViewController(true);
    advance(1);
    EXPECT_TRUE(strip()->isHidden());
    // The last pop goes through the bar's own back button, so the button's action is tested along
    // with the strip.
    kit::test::TouchDriver touch(window);
    touch.tap(*second->navBar()->leftButton());
    advance(1);
    EXPECT_EQ(stacks[0]->viewControllers().size(), 1u);
    EXPECT_FALSE(strip()->isHidden());
}

TEST_F(BaseScreenShellTest, TabsSwitchAndHighlight)
{
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    kit::test::TouchDriver touch(window);
    touch.tap(*tabs->tabBar()->buttonAt(1));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_TRUE(tabs->tabBar()->buttonAt(1)->highlight());
    EXPECT_FALSE(tabs->tabBar()->buttonAt(0)->highlight());
    EXPECT_EQ(stacks[1]->view()->superview(), tabs->contentView());
    // The other tab keeps its own stack.
    push(1, QStringLiteral("账户查询"));
    // Returning to the first tab shows its stack again, while the second keeps its pushed screen
    // out of sight.
    touch.tap(*tabs->tabBar()->buttonAt(0));
    EXPECT_EQ(stacks[1]->viewControllers().size(), 2u);
    EXPECT_EQ(stacks[0]->view()->superview(), tabs->contentView());
}

TEST_F(BaseScreenShellTest, DragBackPopsPastFiftyAndSpringsBackBelow)
{
    push(0, QStringLiteral("转账汇款"));
    kit::test::TouchDriver touch(window);
    // A drag of 40 stays below the fifty: the screen remains on the stack and its view returns to
    // x = 0. The second drag covers 170 and pops it.
    touch.drag(QPointF(30, 300), QPointF(70, 300), 0.3, 20);
    advance(1);
    EXPECT_EQ(stacks[0]->viewControllers().size(), 2u);
    EXPECT_NEAR(stacks[0]->view()->frame().x(), 0, 1e-6);
    touch.drag(QPointF(30, 300), QPointF(200, 300), 0.3, 20);
    advance(1);
    EXPECT_EQ(stacks[0]->viewControllers().size(), 1u);
    EXPECT_FALSE(strip()->isHidden());
}

TEST_F(BaseScreenShellTest, ABaseScreenOnTopWhenItsViewLoadsKeepsItsBackItem)
{
    // The view-loaded step already put the back item on: clearing the flag
    // afterwards does not take it off.
    struct ClearsAfterLoad : QMXBaseViewController {
        void viewDidLoad() override
        {
            QMXBaseViewController::viewDidLoad();
            setNavShowBack(false);
        }
    };
    auto screen = QMXViewController::create<ClearsAfterLoad>();
    ClearsAfterLoad* raw = screen.get();
    stacks[0]->pushViewController(std::move(screen), false);
    advance(1);
    EXPECT_NE(raw->navBar()->leftBarButtonItem(), nullptr);
}

TEST_F(BaseScreenShellTest, AHiddenBarScreenShowsNoBarAndNoBackItem)
{
    struct Bare : QMXBaseViewController {
        void setup() override
        {
            // The base setup runs first, so the flag set after it is the one that counts when the
            // view loads.
            QMXBaseViewController::setup();
            setHideNavBar(true);
        }
    };
    auto screen = QMXViewController::create<Bare>();
    Bare* raw = screen.get();
    stacks[0]->pushViewController(std::move(screen), false);
    advance(1);
    // The bar object still exists and can be asked, but it was not put into the screen's view.
    EXPECT_NE(raw->navBar()->superview(), raw->view());
}

TEST_F(BaseScreenShellTest, LoginPanelRemovalPostsPopVCOnlyWithAPanel)
{
    int posts = 0;
    auto token = kit::core::NotificationCenter::defaultCenter().observe(QMXNotificationPopVC, nullptr,
                                                                        [&](const kit::core::Notification&) { ++posts; });
    auto* root = static_cast<QMXBaseViewController*>(stacks[0]->topViewController());
    // No panel has been set yet, so the cancel posts nothing.
    root->loginCancle();
    EXPECT_EQ(posts, 0);
    auto panel = std::make_unique<ViewController>();
    ViewController* rawPanel = panel.get();
    // The screen takes ownership of the panel. Reading rawPanel after loginSuccess relies on the
    // screen keeping the controller alive when it takes the view away.
    root->setNavLoginVC(std::move(panel));
    rawPanel->placeViewIn(*root->view());
    root->loginSuccess();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(rawPanel->view()->superview(), nullptr);
}

TEST_F(BaseScreenShellTest, ScrollScreenBuildsItsScrollViewWhenItsViewLoads)
{
    auto screen = QMXViewController::create<QMXBaseScrollViewController>();
    // Creating the screen does not load its view; the first call of view() does, and the scroll
    // view is built in that step.
    EXPECT_FALSE(screen->isInitScrollView());
    screen->view();
    EXPECT_TRUE(screen->isInitScrollView());
}

TEST_F(BaseScreenShellTest, WritesThePushedScreen)
{
    // The picture is painted with the host's fonts: lay out with them too.
    kit::host::QtTextMetrics::install();
    QMXBaseViewController* second = push(0, QStringLiteral("转账汇款"));
    auto label = std::make_unique<Label>(QRectF(20, 100, 280, 30));
    label->setText(QStringLiteral("付款账户 6222 **** 1234"));
    label->setTextColor(QColor(60, 60, 60));
    second->view()->add(std::move(label));
    auto right = std::make_shared<QMXBarButtonItem>();
    right->initWithTitle(QStringLiteral("完成"), second->weakScreen(), &QMXViewController::backToPrev);
    second->navBar()->setRightBarButtonItem(right);
    // The fixture's constructor laid out the tab buttons before the host's metrics were installed.
    // A layout pass skips views that are not marked, so those holding text are marked by hand.
    for (View* v : {static_cast<View*>(second->navBar()), static_cast<View*>(second->navBar()->leftButton()),
                    static_cast<View*>(tabs->tabBar()->buttonAt(0)), static_cast<View*>(tabs->tabBar()->buttonAt(1))})
        v->setNeedsLayout();
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("base-screen-pushed")));
}

}  // namespace
