/*
 * Drives a four-item tab bar in a window with simulated taps and direct selection. The fixture
 * hands the items to the bar and lays the window out, so the buttons have frames before a test
 * touches them. A tap selects an item, which moves the highlight to its button, and then reaches
 * the delegate twice, first with the item and then with the index. The remaining cases cover a
 * destroyed delegate, an item the bar does not hold, and the placing of image and title in a
 * button.
 */
#include "tests/kit/ui/UiFixture.h"

#include "QMXLibrary/Object/QMXTabBarItem.h"
#include "QMXLibrary/View/QMXTabBar.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

#include <string>
#include <vector>

using namespace kit::ui;

namespace {

// Records the order of the bar's calls.
struct RecordingDelegate : QMXTabBarDelegate {
    std::vector<std::string> calls;
    void qmxTabBar(QMXTabBar&, const std::shared_ptr<QMXTabBarItem>& item) override
    {
        calls.push_back("item " + item->title().toStdString());
    }
    void qmxTabBar(QMXTabBar&, long index) override { calls.push_back("index " + std::to_string(index)); }
};

class QMXTabBarTest : public UiTest {
protected:
    Window window{QRectF(0, 0, 320, 568)};
    QMXTabBar* bar = nullptr;
    std::vector<std::shared_ptr<QMXTabBarItem>> items;

    QMXTabBarTest()
    {
        bar = window.add(std::make_unique<QMXTabBar>(QRectF(0, 519, 320, 49)));
        // The first picture is red and the second blue. Both are 40 points square, which the test
        // of the button's layout relies on.
        for (const char* t : {"a", "b", "c", "d"})
            items.push_back(std::make_shared<QMXTabBarItem>(QString::fromLatin1(t), Image::filled(QSizeF(40, 40), Qt::red),
                                                            Image::filled(QSizeF(40, 40), Qt::blue), 0));
        bar->setItems(items);
        window.layoutIfNeededTree();
    }
    // Reads the state button by button, so a test sees a highlight left behind on an old tab as
    // well as a missing one. The fixed count of four matches the fixture's items.
    std::vector<bool> highlights() const
    {
        std::vector<bool> out;
        for (long i = 0; i < 4; ++i)
            out.push_back(bar->buttonAt(i)->highlight());
        return out;
    }
};

TEST_F(QMXTabBarTest, FourItemsGiveEqualButtonsTaggedFromTheStaticTag)
{
    for (long i = 0; i < 4; ++i) {
        QMXTabBarButton* b = bar->buttonAt(i);
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->tag(), 4096 + i);
        // The 320-point bar is shared out evenly, 320 / 4 = 80 a button, over its full height of
        // 49.
        EXPECT_EQ(b->frame(), QRectF(80.0 * static_cast<double>(i), 0, 80, 49));
        EXPECT_EQ(b->barItem(), items[static_cast<std::size_t>(i)]);
    }
}

TEST_F(QMXTabBarTest, TapHighlightsTheItemThenTellsItemAndIndex)
{
    RecordingDelegate delegate;
    bar->setDelegate(&delegate);
    kit::test::TouchDriver touch(window);
    touch.tap(*bar->buttonAt(2));
    EXPECT_EQ(bar->selectedItem(), items[2]);
    EXPECT_EQ(highlights(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"item c", "index 2"}));
    touch.tap(*bar->buttonAt(0));
    EXPECT_EQ(highlights(), (std::vector<bool>{true, false, false, false}));
    // The title colours are read after a layout pass: red for the highlighted button, gray for
    // another one.
    window.layoutIfNeededTree();
    EXPECT_EQ(bar->buttonAt(0)->titleLabel()->textColor(), QColor(Qt::red));
    EXPECT_EQ(bar->buttonAt(1)->titleLabel()->textColor(), QColor(Qt::gray));
}

TEST_F(QMXTabBarTest, AGoneDelegateIsSkipped)
{
    auto delegate = std::make_unique<RecordingDelegate>();
    bar->setDelegate(delegate.get());
    // The delegate dies while still set on the bar. The tap must select the item all the same and
    // make no call through the dead pointer.
    delegate.reset();
    kit::test::TouchDriver touch(window);
    touch.tap(*bar->buttonAt(1));
    EXPECT_EQ(bar->selectedItem(), items[1]);
}

TEST_F(QMXTabBarTest, AnItemOutsideTheListLeavesNoButtonHighlighted)
{
    // A listed item is selected first, so the test proves that the old highlight is cleared and
    // not merely that none is set.
    bar->setSelectedItem(items[1]);
    bar->setSelectedItem(std::make_shared<QMXTabBarItem>());
    EXPECT_EQ(highlights(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(QMXTabBarTest, ButtonStacksTheImageAboveTheTitle)
{
    window.layoutIfNeededTree();
    QMXTabBarButton* b = bar->buttonAt(0);
    const QRectF title = b->titleLabel()->frame();
    EXPECT_NEAR(title.bottom(), 49, 1e-9);
    EXPECT_NEAR(title.center().x(), 40, 1e-9);
    const QRectF image = b->imageView()->frame();
    EXPECT_NEAR(image.width(), 20, 1e-9);  // half of the 40-point image
    // The image gets the height the title leaves over, but no more than its own 40 points.
    EXPECT_NEAR(image.height(), std::min(40.0, 49 - title.height()), 1e-9);
    EXPECT_NEAR(image.center().x(), 40, 1e-9);
}

}  // namespace
