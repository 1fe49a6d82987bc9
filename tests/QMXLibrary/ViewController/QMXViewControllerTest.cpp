/*
 * Exercises the base screen with its own navigation bar: setup, bar height, back item, title area,
 * wait panel and shake notice. Screens come from create(), which runs the overridable setup()
 * once; the view loads later and fills in the back item according to the flag as it stands then.
 * The fixture puts a titled root into a stack inside a window, and push() adds more screens on
 * top. Small subclasses hook into setup() or viewDidLoad() to show which of the two steps has the
 * last word.
 */
#include "tests/kit/ui/UiFixture.h"

#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/Object/QMXNavItem.h"
#include "QMXLibrary/View/QMXBarButton.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXLibrary/View/VYKWaitView.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXLibrary/ViewController/QMXViewController.h"
#include "kit/core/Device.h"
#include "kit/core/NotificationCenter.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

// Counts runs of the overridden setup(), which also shows that create() reaches the subclass's
// version and not just the base one.
struct CountingScreen : QMXViewController {
    int setups = 0;
    void setup() override
    {
        QMXViewController::setup();
        ++setups;
    }
};

// Clears the flag in setup: the view-loaded step sets it again.
struct NoBackInSetup : QMXViewController {
    void setup() override
    {
        QMXViewController::setup();
        setNavShowBack(false);
    }
};

// Clears the flag after the base view-loaded step: no back item.
struct NoBackAfterLoad : QMXViewController {
    void viewDidLoad() override
    {
        QMXViewController::viewDidLoad();
        // Runs after the base step has set the flag, so this value is the one that counts when the
        // back item is decided.
        setNavShowBack(false);
    }
};

class QMXViewControllerTest : public UiTest {
protected:
    Window window{QRectF(0, 0, 320, 568)};
    // Borrowed pointer: the window takes ownership of the stack in the constructor.
    QMXNavigationController* nav = nullptr;

    QMXViewControllerTest()
    {
        auto root = QMXViewController::create<QMXViewController>();
        root->setTitle(QStringLiteral("首页"));
        auto stack = std::make_unique<QMXNavigationController>(std::move(root));
        nav = stack.get();
        window.setRootViewController(std::move(stack));
        window.makeKeyAndVisible();
        advance(1);
    }
    template <class T>
    T* push(std::unique_ptr<T> screen)
    {
        // Kept before the move, so the caller can go on using the screen that the stack now owns.
        T* raw = screen.get();
        nav->pushViewController(std::move(screen), false);
        advance(1);
        return raw;
    }
    // The cast is unchecked, so it holds only while the top screen is a QMXViewController, as it
    // is for the screens these tests put on the stack.
    static QMXViewController* top(QMXNavigationController* n) { return static_cast<QMXViewController*>(n->topViewController()); }
    void setSystemVersion(const QString& v)
    {
        // A copy of the whole profile is changed in one field and set again, so the other device
        // values stay as they were.
        auto p = kit::core::Device::profile();
        p.systemVersion = v;
        kit::core::Device::setProfile(p);
    }
};

TEST_F(QMXViewControllerTest, SetupRunsOnceWithTheDefaults)
{
    auto screen = QMXViewController::create<CountingScreen>();
    EXPECT_EQ(screen->setups, 1);
    EXPECT_TRUE(screen->navShowBack());
    EXPECT_FALSE(screen->hideNavBar());
    EXPECT_FALSE(screen->winShake());
    EXPECT_EQ(screen->navHeight(), 64);
    // Asking for the view loads it, and loading must not run setup() a second time.
    screen->view();
    EXPECT_EQ(screen->setups, 1);
}

TEST_F(QMXViewControllerTest, BarHeightFollowsTheSystemVersion)
{
    // The version is set before the screen is made, because the height is read from the new screen
    // without any later layout. Versions 7.0 and 10.3 give 64 and 6.1 gives 44; 10.3 also catches
    // a comparison of versions as text, where "10" sorts before "7".
    for (const auto& [version, height] : {std::pair{"6.1", 44.0}, std::pair{"7.0", 64.0}, std::pair{"10.3", 64.0}}) {
        setSystemVersion(QString::fromLatin1(version));
        auto screen = QMXViewController::create<QMXViewController>();
        EXPECT_EQ(screen->navHeight(), height) << version;
        EXPECT_EQ(screen->navBar()->frame().height(), height) << version;
    }
}

TEST_F(QMXViewControllerTest, RootGetsNoBackItemAndAPushedScreenGetsTheBackItem)
{
    QMXViewController* root = top(nav);
    EXPECT_EQ(root->navBar()->leftBarButtonItem(), nullptr);
    // The stack's own bar is hidden, and the screen's bar lies inside the screen's view instead.
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(root->navBar()->superview(), root->view());
    auto* pushed = push(QMXViewController::create<QMXViewController>());
    // A reference to the pushed screen's item, so it must not be read after the pop below has
    // removed that screen.
    const auto& back = pushed->navBar()->leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->title(), QStringLiteral(" 返回"));
    EXPECT_EQ(back->img().pixels(), Image::named(QStringLiteral("nav_goback.png")).pixels());
    // The back item pops, animated.
    kit::test::TouchDriver touch(window);
    // The tap is aimed at the button's place in the window, so layout has to be done first.
    window.layoutIfNeededTree();
    touch.tap(*pushed->navBar()->leftButton());
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(QMXViewControllerTest, AScreensOwnLeftItemStays)
{
    auto screen = QMXViewController::create<QMXViewController>();
    auto own = std::make_shared<QMXBarButtonItem>();
    // Set before the push, so the item is already there when the back item would be added; the
    // screen's own item must win although this screen is not the root.
    screen->navBar()->setLeftBarButtonItem(own);
    auto* pushed = push(std::move(screen));
    EXPECT_EQ(pushed->navBar()->leftBarButtonItem(), own);
}

TEST_F(QMXViewControllerTest, TheBackFlagIsSetAgainWhenTheViewLoads)
{
    // setup() clears the flag, yet the back item appears, because loading the view turns the flag
    // on again. Clearing it has to wait until after the base viewDidLoad().
    auto* again = push(QMXViewController::create<NoBackInSetup>());
    EXPECT_NE(again->navBar()->leftBarButtonItem(), nullptr);
    auto* cleared = push(QMXViewController::create<NoBackAfterLoad>());
    EXPECT_EQ(cleared->navBar()->leftBarButtonItem(), nullptr);
}

TEST_F(QMXViewControllerTest, TitleAreaShowsTopItemTitleOrLogo)
{
    QMXViewController* root = top(nav);
    window.layoutIfNeededTree();
    EXPECT_EQ(root->navBar()->titleLabel()->text(), QStringLiteral("首页"));
    auto logoScreen = QMXViewController::create<QMXViewController>();
    // The 100 by 40 logo is expected at half its size in each direction, 50 by 20.
    logoScreen->setNavLogoImg(Image::filled(QSizeF(100, 40), Qt::red));
    auto* logo = push(std::move(logoScreen));
    window.layoutIfNeededTree();
    ASSERT_NE(logo->navBar()->logoView(), nullptr);
    EXPECT_EQ(logo->navBar()->logoView()->frame().size(), QSizeF(50, 20));
    auto item = std::make_shared<QMXNavItem>(QStringLiteral("自选"));
    // The top item is set on a screen that already has a logo and is already showing, so it must
    // be accepted late.
    logo->setTopItem(item);
    EXPECT_EQ(logo->navBar()->topItem(), item);
}

TEST_F(QMXViewControllerTest, TheWaitPanelCoversTheScreenAndHidesOnlyInsideIt)
{
    QMXViewController* root = top(nav);
    // Hiding before any panel exists does nothing and does not create one.
    root->hideActivity();  // no wait view yet
    EXPECT_EQ(root->waitView(), nullptr);

    root->showActivity();
    // The panel is made by the first showActivity() and belongs to the screen's view, so this
    // pointer is borrowed.
    VYKWaitView* wait = root->waitView();
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->superview(), root->view());
    EXPECT_EQ(wait->loadingText(), std::optional<QString>(QStringLiteral("加载中...")));
    EXPECT_FALSE(wait->isHidden());
    // The whole screen stops taking touches while the panel is up; hideActivity() has to turn them
    // on again.
    EXPECT_FALSE(root->view()->isUserInteractionEnabled());

    root->showActivity(QStringLiteral("提交中"));
    EXPECT_EQ(root->waitView(), wait);  // one panel a screen
    EXPECT_EQ(wait->loadingText(), std::optional<QString>(QStringLiteral("提交中")));
    root->hideActivity();
    EXPECT_TRUE(wait->isHidden());
    EXPECT_TRUE(root->view()->isUserInteractionEnabled());
    // Without a text the last one stays: the default is used when the panel is first made, not on
    // each call.
    root->showActivity();
    EXPECT_EQ(wait->loadingText(), std::optional<QString>(QStringLiteral("提交中")));  // kept

    // A panel moved out of the screen's view is not the screen's to hide.
    View elsewhere;
    // Removing the panel hands over its ownership and elsewhere takes it, so the panel stays alive
    // and wait can still be read.
    elsewhere.addSubview(wait->removeFromSuperview());
    root->hideActivity();
    EXPECT_FALSE(wait->isHidden());
}

TEST_F(QMXViewControllerTest, ShakePostsOnlyWhenAsked)
{
    int posts = 0;
    // Holds the sender of the last notice, to be compared by address with the top screen.
    const void* object = nullptr;
    auto token = kit::core::NotificationCenter::defaultCenter().observe(
        QMXNotificationDeviceShake, nullptr, [&](const kit::core::Notification& n) {
            ++posts;
            object = n.object;
        });
    kit::test::TouchDriver touch(window);
    // The flag is off by default, so the first shake must post nothing; after it is turned on, one
    // shake gives one post.
    touch.shake();
    EXPECT_EQ(posts, 0);
    top(nav)->setWinShake(true);
    touch.shake();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(object, top(nav));
}

class QMXViewControllerMisuseDeathTest : public MisuseDeathTest {};

TEST_P(QMXViewControllerMisuseDeathTest, StopsWithAMessage)
{
    expectDeath();
}

INSTANTIATE_TEST_SUITE_P(
    Misuse, QMXViewControllerMisuseDeathTest,
    ::testing::Values(MisuseRow{"screen_made_without_create",
                                [] {
                                    // Built directly and not through create(), so setup() has not
                                    // run. Asking for the view must stop the program with the
                                    // message given below.
                                    QMXViewController screen;
                                    screen.view();
                                },
                                "skipped its setup"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
