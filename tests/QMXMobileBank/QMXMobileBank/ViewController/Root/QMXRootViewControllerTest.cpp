/*
 * Starts the client's root controller in a window and checks the state it leaves behind, the right
 * side bar and the fireworks. The fixture first prepares what the start reads or changes (home
 * folder, server settings, log switch, shared models), then creates the controller and lets a
 * second pass. The tests reach the tab controller through the root's content controller. Time
 * moves only through advance(), so the checks on slides, sound and particles depend on the order
 * and size of those steps.
 */
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "QMXLibrary/Global/QMXGlobal.h"
#include "QMXLibrary/View/QMXTabBar.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootTabBarViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/test/RecordingSoundScope.h"
#include "kit/test/SettingsScope.h"
#include "QMXMobileBank/Share/Model/VYKLoadMenuModel.h"
#include "kit/test/TouchDriver.h"
#include "tests/tools/testbank/ScriptedBank.h"
#include "kit/ui/Control.h"
#include "kit/ui/EmitterView.h"
#include "kit/ui/Window.h"

#include <QTemporaryDir>

using namespace kit::ui;

namespace {

// The client's start: the root controller as the window's root, on a first
// launch (no stored server choice).
class QMXRootViewControllerTest : public UiTest {
protected:
    // Declared first and so destroyed last: the folder is still there while the window and its
    // controllers are being taken down.
    QTemporaryDir home;
    kit::test::SettingsScope settings;
    // The menu tabs ask the bank for their menus as they are built.
    qmxtest::ScriptedBank scripted;
    Window window{QRectF(0, 0, 320, 568)};
    // Not owned; the window keeps the controller alive.
    QMXRootViewController* root = nullptr;

    QMXRootViewControllerTest()
    {
        scripted.configureClient();
        VYKLoadMenuModel::sharedModel().reset();
        // The home path, the settings and the log switch must all be set before the root
        // controller is made, since the first test checks what the start did with them.
        kit::core::Paths::setHome(home.path());
        QMXMBankGlobal::sharedData().reset();
        kit::core::Settings::shared().set("server.lanTestBase", "http://lan.test:8080/ent_bank");
        kit::core::Settings::shared().set("server.secondTestBase", "http://second.test:9000/mb");
        // Switched on so that the first test can tell that the start switched it off, and does not
        // just see a default.
        QMXGlobal::sharedInstance().setGlobalShowLog(true);
        auto made = std::make_unique<QMXRootViewController>();
        root = made.get();
        window.setRootViewController(std::move(made));
        window.makeKeyAndVisible();
        advance(1);
        window.layoutIfNeededTree();
    }
    ~QMXRootViewControllerTest() override
    {
        // A destructor's body runs before the members are destroyed, so both shared models are
        // reset while the root controller still exists.
        QMXMBankGlobal::sharedData().reset();
        VYKLoadMenuModel::sharedModel().reset();
    }
    QMXRootTabBarViewController* tabs() const
    {
        // The cast is not checked at run time; the first test compares the class name before it
        // relies on the result.
        return static_cast<QMXRootTabBarViewController*>(root->contentViewController());
    }
};

TEST_F(QMXRootViewControllerTest, StartsClosedWithTheTabsTheLogOffAndTheServerChoiceSeeded)
{
    EXPECT_FALSE(QMXGlobal::sharedInstance().globalShowLog());
    // The first stored address ends up as the IP config and the second as the public one; swapping
    // them would fail here.
    EXPECT_EQ(QMXShareUtil::getIPConfig().toString(), "http://lan.test:8080/ent_bank");
    EXPECT_EQ(QMXShareUtil::getPublicIPConfig().toString(), "http://second.test:9000/mb");
    EXPECT_EQ(root->selectedTransitionStyle(), 1u);
    EXPECT_FALSE(root->sidebarIsPresenting());
    ASSERT_NE(root->rightSidebarViewController(), nullptr);
    ASSERT_EQ(tabs()->className(), QStringLiteral("QMXRootTabBarViewController"));
    EXPECT_EQ(tabs()->viewControllers().size(), 4u);
    EXPECT_EQ(tabs()->view()->layer().shadowOpacity(), 0.5);
    EXPECT_EQ(tabs()->view()->layer().shadowOffset(), QSizeF(2, 2));
    // This local hides the fixture's home folder of the same name for the rest of the test.
    auto* home = static_cast<QMXBaseViewController*>(tabs()->nav(0)->topViewController());
    // A controller inside a tab finds the side bar controller through its parents, here from the
    // first tab's top screen.
    EXPECT_EQ(home->sidebarController(), root);
    EXPECT_FALSE(root->panStrip()->isHidden());
}

TEST_F(QMXRootViewControllerTest, TheLoginSideBarOpensAndClosesWithStyleOne)
{
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("root-sidebar-closed")));
    root->presentRightSidebarViewControllerWithStyle(1);
    advance(0.3);
    EXPECT_TRUE(root->sidebarIsPresenting());
    // m[3][0] is the horizontal shift. 0.81 * 320 = 259.2, so the content moves that far left and
    // a strip of 320 - 259.2 = 60.8 stays visible.
    EXPECT_NEAR(root->contentContainerViewController()->view()->layer().transform().m[3][0], -0.81 * 320, 1e-9);
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("root-sidebar-open")));
    kit::test::TouchDriver touch(window);
    // x = 30 lies inside the visible strip of 60.8; a tap further right would land on the side bar
    // and not on the shade.
    touch.tap(QPointF(30, 300));  // the shade over the content left on screen
    advance(0.3);
    EXPECT_FALSE(root->sidebarIsPresenting());
}

TEST_F(QMXRootViewControllerTest, FireworksRunOverTheScreenUntilItIsTouched)
{
    // Must exist before fireStar(), so that the sound goes to the recorder.
    kit::test::RecordingSoundScope sound;
    // The count before the start is the measure for the clean-up: removal has to bring the view
    // back to exactly this number.
    const std::size_t before = root->view()->subviews().size();
    root->fireStar();
    EmitterView* emitter = root->fireworksEmitter();
    Control* control = root->ccontrol();
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(control, nullptr);
    // The middle of the bottom edge: 320 / 2 = 160, and y is the full height of 568.
    EXPECT_EQ(emitter->emitterPosition(), QPointF(160, 568));
    EXPECT_EQ(control->frame(), root->view()->bounds());
    EXPECT_EQ(root->view()->subviews().back(), control);  // on top of everything
    // The two steps bracket the sound: nothing at 0.95 s, one play by 1.05 s. A delay outside that
    // range fails one of the checks.
    advance(0.95);
    EXPECT_TRUE(sound.sounds().plays().empty());
    advance(0.1);
    ASSERT_EQ(sound.sounds().plays().size(), 1u);  // the welcome, once
    EXPECT_EQ(sound.sounds().plays()[0].name, QStringLiteral("welcomeLanguage"));
    EXPECT_EQ(sound.sounds().plays()[0].loops, 1);
    // Brings the total to 2.2 s after fireStar().
    advance(1.15);  // the first rocket has burst
    EXPECT_FALSE(emitter->particles().empty());
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("root-fireworks")));

    kit::test::TouchDriver touch(window);
    touch.tap(QPointF(160, 300));
    // No time passes, so the removal may not wait for a delay or a fade.
    advance(0);
    // Asked through the accessors again, because the local pointers may not be used once the views
    // are removed.
    EXPECT_EQ(root->fireworksEmitter(), nullptr);
    EXPECT_EQ(root->ccontrol(), nullptr);
    EXPECT_EQ(root->view()->subviews().size(), before);
    // A second removal has to be harmless, and the view count shows that it takes no other view
    // away.
    root->removefireworksEmitter();  // nothing left to remove
    EXPECT_EQ(root->view()->subviews().size(), before);
}

}  // namespace
