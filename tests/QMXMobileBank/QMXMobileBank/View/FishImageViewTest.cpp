// The fish: its frames, its drift to the right with the wrap at x 300, and
// taps reaching a living delegate only.
#include "tests/kit/ui/UiFixture.h"

#include "QMXMobileBank/QMXMobileBank/View/FishImageView.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Window.h"

#include <optional>

namespace {

// Moves a FishImageView through time with advance() and reads back its shown frame, its position
// and the taps its delegate counted. Flapping runs from construction on, while the drift starts
// with swimming() and ends with stopSwimming().
struct CountingDelegate : BuyFinancialProductsDelegate {
    int taps = 0;
    void buy_Financial_products() override { ++taps; }
};

class FishImageViewTest : public UiTest {};

TEST_F(FishImageViewTest, FlapsThroughItsFourteenFramesEveryEightTenthsOfASecond)
{
    FishImageView fish(QRectF(0, 0, 100, 100));
    ASSERT_EQ(fish.imageMarray().size(), 14u);
    for (const auto& frame : fish.imageMarray())
        EXPECT_FALSE(frame.isNull());
    EXPECT_TRUE(fish.isAnimating());
    EXPECT_EQ(fish.animationRepeatCount(), 0);
    EXPECT_DOUBLE_EQ(fish.animationDuration(), 0.8);
    EXPECT_EQ(fish.image().pixels(), fish.imageMarray()[0].pixels());
    // A frame lasts 0.8 / 14, about 0.057 s, so frame 3 begins near 0.171 s. The extra 0.01 s
    // lands inside it, clear of the edge.
    advance(0.8 * 3 / 14 + 0.01);
    EXPECT_EQ(fish.displayedImage().pixels(), fish.imageMarray()[3].pixels());
    EXPECT_EQ(fish.SwimTimer(), nullptr);  // still until told to swim
}

TEST_F(FishImageViewTest, SwimsAPointEveryTenthOfASecondAndReentersFromTheLeft)
{
    struct Case {
        double startX;
        int ticks;
        double x;
    };
    // The wrap goes by where the step would land: 299 + 1 = 300 is still shown, but 299.5 + 1 =
    // 300.5 is past the limit and becomes -110.
    const Case cases[] = {{-80, 1, -79}, {-80, 10, -70}, {299, 1, 300}, {300, 1, -110}, {299.5, 1, -110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startX);
        FishImageView fish(QRectF(c.startX, -35, 100, 100));
        fish.swimming();
        // The extra millisecond keeps rounding in the sum of tenths from losing the last tick.
        advance(0.1 * c.ticks + 0.001);
        EXPECT_DOUBLE_EQ(fish.frame().x(), c.x);
        EXPECT_DOUBLE_EQ(fish.frame().y(), -35);
        fish.stopSwimming();
        advance(1);
        EXPECT_DOUBLE_EQ(fish.frame().x(), c.x);
    }
}

TEST_F(FishImageViewTest, ATapGoesToALivingDelegateOnly)
{
    kit::ui::Window window(QRectF(0, 0, 320, 480));
    auto* fish = window.add(std::make_unique<FishImageView>(QRectF(10, 10, 100, 100)));
    kit::test::TouchDriver touch(window);
    touch.tap(*fish);  // no delegate: nothing
    {
        CountingDelegate delegate;
        fish->setDelegate(&delegate);
        touch.tap(*fish);
        advance(1);
        EXPECT_EQ(delegate.taps, 1);
    }
    // The delegate died at the brace above without being unset, so the fish itself has to notice
    // that it is gone.
    touch.tap(*fish);  // the delegate is gone
    advance(1);
}

}  // namespace
