/*
 * Shows a tab controller with four children in a 320 by 568 window and checks its layout, its
 * selection and its highlights. The work is split in two: make() builds the controller and its bar
 * items, and show() hands it to the window, lets it appear and forces a layout. Tests that change
 * a setting do so between the two, so the first layout already sees it. A tap on a bar button goes
 * through the window's touch handling and should reach the selected index, the child in the
 * content view and the highlight.
 */
#include "tests/kit/ui/UiFixture.h"

#include "QMXLibrary/Object/QMXTabBarItem.h"
#include "QMXLibrary/ViewController/QMXTabBarViewController.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

// Counts its appearances.
struct Child : ViewController {
    // Raised in viewWillAppear, so a value of 1 shows that the child was brought in once and not
    // again.
    int appearances = 0;
    void viewWillAppear(bool) override { ++appearances; }
};

class QMXTabBarViewControllerTest : public UiTest {
protected:
    Window window{QRectF(0, 0, 320, 568)};
    // Borrowed pointers in tab order; the children are owned by the tab controller, so they are
    // valid only while it lives.
    std::vector<Child*> children;

    std::unique_ptr<QMXTabBarViewController> make()
    {
        std::vector<std::unique_ptr<ViewController>> list;
        children.clear();
        for (int i = 0; i < 4; ++i) {
            auto c = std::make_unique<Child>();
            // The raw pointer is taken before the move on the next line empties c.
            children.push_back(c.get());
            list.push_back(std::move(c));
        }
        auto tabs = QMXTabBarViewController::create<QMXTabBarViewController>(std::move(list));
        // One item for each of the four children, so button i stands for child i.
        std::vector<std::shared_ptr<QMXTabBarItem>> items;
        for (const char* t : {"a", "b", "c", "d"})
            items.push_back(std::make_shared<QMXTabBarItem>(QString::fromLatin1(t), Image(), 0));
        tabs->tabBar()->setItems(items);
        return tabs;
    }
    QMXTabBarViewController* show(std::unique_ptr<QMXTabBarViewController> tabs)
    {
        QMXTabBarViewController* raw = tabs.get();
        window.setRootViewController(std::move(tabs));
        window.makeKeyAndVisible();
        advance(1);
        // Frames are read right after show(), so pending layout is carried out here.
        window.layoutIfNeededTree();
        return raw;
    }
};

TEST_F(QMXTabBarViewControllerTest, BarIsPinnedToTheBottomAboveTheContent)
{
    QMXTabBarViewController* tabs = show(make());
    // The bar takes the lowest 49 points, from 568 - 49 = 519, and the content gets the 519 above
    // it.
    EXPECT_EQ(tabs->tabBar()->frame(), QRectF(0, 519, 320, 49));
    EXPECT_EQ(tabs->contentView()->frame(), QRectF(0, 0, 320, 519));
    // A later subview is drawn in front, so a higher index puts the bar above the content.
    EXPECT_GT(tabs->view()->indexOfSubview(tabs->tabBar()), tabs->view()->indexOfSubview(tabs->contentView()));
}

TEST_F(QMXTabBarViewControllerTest, FirstAppearanceShowsChildZeroAndHighlightsItemZero)
{
    QMXTabBarViewController* tabs = show(make());
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    // No test code selects anything: the first appearance alone puts child 0 in the content view.
    EXPECT_EQ(children[0]->view()->superview(), tabs->contentView());
    EXPECT_EQ(children[0]->view()->frame(), QRectF(0, 0, 320, 519));
    EXPECT_EQ(children[0]->appearances, 1);
    EXPECT_TRUE(tabs->tabBar()->buttonAt(0)->highlight());
}

TEST_F(QMXTabBarViewControllerTest, TapSwitchesTheChildAndHighlightsItsItem)
{
    QMXTabBarViewController* tabs = show(make());
    kit::test::TouchDriver touch(window);
    touch.tap(*tabs->tabBar()->buttonAt(2));
    EXPECT_EQ(tabs->selectedIndex(), 2u);
    EXPECT_EQ(children[2]->view()->superview(), tabs->contentView());
    // The old child's view leaves the hierarchy and is not just covered by the new one.
    EXPECT_EQ(children[0]->view()->superview(), nullptr);
    EXPECT_EQ(children[2]->appearances, 1);
    EXPECT_TRUE(tabs->tabBar()->buttonAt(2)->highlight());
    EXPECT_FALSE(tabs->tabBar()->buttonAt(0)->highlight());
    // The same index again changes nothing.
    View* shown = children[2]->view();
    // Selecting the current index must not take the child out and bring it in again, which would
    // raise its count to 2.
    tabs->setSelectedIndex(2);
    EXPECT_EQ(children[2]->appearances, 1);
    EXPECT_EQ(shown->superview(), tabs->contentView());
}

TEST_F(QMXTabBarViewControllerTest, WithoutAutoSelectATapOnlyHighlights)
{
    auto made = make();
    // With the flag off the bar still answers the tap, but the highlight and the shown child may
    // differ: item 3 is lit while child 0 stays.
    made->setAutoSelectedViewController(false);
    QMXTabBarViewController* tabs = show(std::move(made));
    kit::test::TouchDriver touch(window);
    touch.tap(*tabs->tabBar()->buttonAt(3));
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_TRUE(tabs->tabBar()->buttonAt(3)->highlight());
}

TEST_F(QMXTabBarViewControllerTest, AnIndexOutOfRangeIsIgnored)
{
    QMXTabBarViewController* tabs = show(make());
    // Four children make 3 the last valid index, so 4 is the first one past the end. The next call
    // tries a value just below the no-selection mark.
    tabs->setSelectedIndex(4);
    tabs->setSelectedIndex(QMXTabBarViewController::kNoSelection - 1);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(children[0]->view()->superview(), tabs->contentView());
}

TEST_F(QMXTabBarViewControllerTest, HiddenBarGivesTheContentTheWholeHeight)
{
    auto made = make();
    // Hidden before the first layout, so no 49 point strip is kept free and the content reaches
    // 568.
    made->tabBar()->setHidden(true);
    QMXTabBarViewController* tabs = show(std::move(made));
    EXPECT_EQ(tabs->contentView()->frame(), QRectF(0, 0, 320, 568));
}

TEST_F(QMXTabBarViewControllerTest, ZeroHeightsAreTakenAsFortyNine)
{
    auto made = make();
    // Zero stands for the default height here and does not remove the bar; hiding it is done
    // through the bar itself.
    made->setTabBarHeight(0);
    made->setBottomHeight(0);
    QMXTabBarViewController* tabs = show(std::move(made));
    EXPECT_EQ(tabs->tabBar()->frame(), QRectF(0, 519, 320, 49));
    EXPECT_EQ(tabs->contentView()->frame(), QRectF(0, 0, 320, 519));
}

}  // namespace
