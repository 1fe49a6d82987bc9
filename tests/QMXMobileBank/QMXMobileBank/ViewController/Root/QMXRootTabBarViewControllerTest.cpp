/*
 * Puts the tab bar controller at the root of a 320 by 568 window, lets a scripted bank answer its
 * requests, and checks the tabs, the bar's images and what a selection does to a tab's navigation
 * stack. The fixture's constructor does the whole set-up, so a test starts with the tabs on
 * screen. push() makes one stack two deep, which lets a test see whether a selection pops it. The
 * menu model is shared by the whole process and is therefore reset before and after each test.
 */
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "QMXLibrary/Object/QMXTabBarItem.h"
#include "QMXLibrary/View/QMXTabBar.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootTabBarViewController.h"
#include "QMXMobileBank/Share/Model/VYKLoadMenuModel.h"
#include "kit/test/SettingsScope.h"
#include "kit/test/TouchDriver.h"
#include "tests/tools/testbank/ScriptedBank.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

class QMXRootTabBarViewControllerTest : public UiTest {
protected:
    // The menu tabs ask the bank for their menus as they are built.
    kit::test::SettingsScope settings;
    // Declared before the window, so the window and its controllers are destroyed while the bank
    // still exists.
    qmxtest::ScriptedBank scripted;
    Window window{QRectF(0, 0, 320, 568)};
    // Not owned: the window holds the controller, and this pointer is good only as long as it
    // does.
    QMXRootTabBarViewController* tabs = nullptr;

    QMXRootTabBarViewControllerTest()
    {
        // These two steps must come before the controller is created, because building the tabs
        // already sends requests and reads the shared menu model.
        scripted.configureClient();
        VYKLoadMenuModel::sharedModel().reset();
        auto root = QMXTabBarViewController::create<QMXRootTabBarViewController>();
        // Taken before the move below, which leaves root empty.
        tabs = root.get();
        window.setRootViewController(std::move(root));
        window.makeKeyAndVisible();
        advance(1);
        window.layoutIfNeededTree();
    }
    ~QMXRootTabBarViewControllerTest() override { VYKLoadMenuModel::sharedModel().reset(); }
    void push(std::size_t tab)
    {
        // The push is not animated. A failed ASSERT in this helper ends the helper only; the
        // calling test runs on.
        tabs->nav(tab)->pushViewController(QMXViewController::create<QMXBaseViewController>(), false);
        advance(1);
        ASSERT_EQ(tabs->nav(tab)->viewControllers().size(), 2u);
    }
};

TEST_F(QMXRootTabBarViewControllerTest, FourTabsWithTheirTitlesTagsAndColours)
{
    struct Expected {
        const char* title;
        qint64 tag;
        QColor selected;
    };
    // The tags do not follow the positions: the second tab has 103 and the third 101. A tag
    // therefore cannot be turned into an index by subtracting 100.
    const Expected expected[] = {{"我的最爱", 100, QColor(0, 168, 200)},
                                 {"手机银行", 103, QColor(0, 168, 200)},
                                 {"生活助手", 101, QColor(255, 162, 75)},
                                 {"更多服务", 102, QColor(0, 168, 200)}};
    const auto& items = tabs->tabBar()->items();
    // Both sizes are asserted because the loop indexes both lists.
    ASSERT_EQ(items.size(), 4u);
    ASSERT_EQ(tabs->viewControllers().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->title(), QString::fromUtf8(expected[i].title));
        EXPECT_EQ(items[i]->tag(), expected[i].tag);
        EXPECT_EQ(items[i]->titleColorH(), expected[i].selected);
        EXPECT_EQ(items[i]->titleFont().pixelSize(), 14);
        ASSERT_NE(tabs->nav(i), nullptr);
        EXPECT_EQ(tabs->viewControllers()[i], tabs->nav(i));
        auto* root = static_cast<QMXViewController*>(tabs->nav(i)->topViewController());
        EXPECT_TRUE(root->isViewLoaded());
        EXPECT_EQ(root->tabBarController(), tabs);
    }
    EXPECT_EQ(tabs->tabBar()->selectedItem(), items[0]);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(tabs->lastSelIndex(), 0);
}

TEST_F(QMXRootTabBarViewControllerTest, TheBarShowsItsIconsAndBackgrounds)
{
    const auto& items = tabs->tabBar()->items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_FALSE(tabs->tabBar()->bgImg().isNull());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(items[i]->img().isNull());
        EXPECT_FALSE(items[i]->imgBgH().isNull());
        // The comparison works both ways: tabs 0, 1 and 3 must have a highlighted icon, and tab 2
        // must have none.
        EXPECT_EQ(items[i]->imgH().isNull(), i == 2);  // the life tab has no highlighted icon
    }
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("root-tabs")));
}

TEST_F(QMXRootTabBarViewControllerTest, ReTappingTheShownTabPopsItToItsRoot)
{
    push(0);
    kit::test::TouchDriver touch(window);
    // Tab 0 is selected from the start, so a single tap already counts as a re-tap; the stack goes
    // from two controllers to one.
    touch.tap(*tabs->tabBar()->buttonAt(0));
    advance(1);
    EXPECT_EQ(tabs->nav(0)->viewControllers().size(), 1u);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
}

TEST_F(QMXRootTabBarViewControllerTest, SelectingFromCodePopsTheTabAndShowsIt)
{
    push(1);
    // Tab 0 is on screen at this point, so the one call has to switch tabs as well as pop the
    // pushed controller.
    tabs->qmxTabbarDidSelectIndex(1);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(tabs->nav(1)->viewControllers().size(), 1u);
    EXPECT_EQ(tabs->lastSelIndex(), 1);
    EXPECT_TRUE(tabs->nav(1)->view()->isDescendantOf(tabs->contentView()));

    // Past the tabs: only remembered.
    tabs->qmxTabbarDidSelectIndex(7);
    // With four tabs the valid indexes are 0 to 3. After 7 the shown tab stays 1 while
    // lastSelIndex() becomes 7, so that value needs a range check before it is used as an index.
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(tabs->lastSelIndex(), 7);
}

}  // namespace
