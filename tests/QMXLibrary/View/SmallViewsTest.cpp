/*
 * Covers a toast, a blur view and a search bar in one small window with a root controller. The
 * toast is followed by moving the clock to just before and just after its end. The blur is tested
 * from the inside out: first the box size worked out from a level, then the filter on a tiny
 * picture, then the view that shows the root blurred. The search bar's return key is pressed with
 * a listener, with none, and with one that has died.
 */
#include "tests/kit/ui/UiFixture.h"

#include "QMXLibrary/View/QMXBlurView.h"
#include "QMXLibrary/View/QMXCustomAlerView.h"
#include "QMXLibrary/View/SeachView.h"
#include "kit/core/LogSink.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

class SmallViewsTest : public UiTest {
protected:
    SmallViewsTest()
    {
        window_.setRootViewController(std::make_unique<ViewController>());
        window_.makeKeyAndVisible();
    }
    View* root() { return window_.rootViewController()->view(); }
    Window window_;
};

// --- toast ---

TEST_F(SmallViewsTest, ToastFadesOutAndLeavesItsParent)
{
    QMXCustomAlerView::Look look;
    look.labelFont = 15;
    // The toast's life in seconds. The checks at 1.9 and 2.1 bracket it.
    look.animateWithDuration = 2;
    look.layerCornerRadius = 8;
    look.layerBorderWidth = 1;
    look.layerBorderColor = Qt::red;
    auto* toast = root()->add(std::make_unique<QMXCustomAlerView>(QRectF(60, 400, 200, 40), QStringLiteral("已复制"), look));
    Label* label = toast->showLabel();
    EXPECT_EQ(label->frame(), QRectF(0, 0, 200, 40));
    EXPECT_EQ(label->text(), QStringLiteral("已复制"));
    EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
    EXPECT_DOUBLE_EQ(label->layer().cornerRadius(), 8);
    EXPECT_EQ(label->layer().borderColor(), QColor(Qt::red));
    EXPECT_EQ(root()->subviewCount(), 1u);
    advance(1.9);
    EXPECT_EQ(root()->subviewCount(), 1u);
    // The parent owned the toast, so neither it nor its label may be used after this step.
    advance(0.2);
    EXPECT_EQ(root()->subviewCount(), 0u);
}

TEST_F(SmallViewsTest, PlainToastHasNoLabel)
{
    QMXCustomAlerView plain(QRectF(0, 0, 10, 10));
    EXPECT_EQ(plain.showLabel(), nullptr);
    EXPECT_EQ(plain.subviewCount(), 0u);
}

// --- blur ---

struct BoxRow {
    double level;
    int box;
};

class BoxSizeTest : public ::testing::TestWithParam<BoxRow> {};

// The level is taken as a percentage and an even number goes up by one, so the box has a middle
// pixel: 0.3 gives 30 and then 31, while 0.31 gives 31 and stays. Levels outside 0 to 1 count as
// 0.5, hence 51 for both 1.5 and -0.2.
TEST_P(BoxSizeTest, LevelGivesAnOddBox)
{
    EXPECT_EQ(QMXBlurView::boxSize(GetParam().level), GetParam().box);
}

INSTANTIATE_TEST_SUITE_P(Table, BoxSizeTest,
                         ::testing::Values(BoxRow{0.3, 31}, BoxRow{0.31, 31}, BoxRow{0.5, 51}, BoxRow{1.5, 51},
                                           BoxRow{-0.2, 51}, BoxRow{0, 1}, BoxRow{1, 101}, BoxRow{0.04, 5}));

TEST_F(SmallViewsTest, BlurAveragesTheBoxAndExtendsTheEdges)
{
    // A white picture with a black left column: with a box of 3 the column's
    // neighbour takes a third of the black, the edge column two thirds (its
    // outside copy is black too).
    QImage pic(6, 4, QImage::Format_RGB32);
    pic.fill(Qt::white);
    for (int y = 0; y < 4; ++y)
        pic.setPixel(0, y, qRgb(0, 0, 0));
    const QImage out = QMXBlurView::blurryImage(pic, 0.02);  // box 3
    ASSERT_EQ(out.size(), pic.size());
    // Two black pixels and one white give 255 / 3 = 85, and one black with two white gives 170.
    // The rows are all alike, so averaging downwards changes nothing.
    EXPECT_EQ(qRed(out.pixel(0, 2)), 85);
    EXPECT_EQ(qRed(out.pixel(1, 2)), 170);
    EXPECT_EQ(qRed(out.pixel(2, 2)), 255);
    EXPECT_EQ(qAlpha(out.pixel(3, 3)), 255);
    // Level 0: a box of one changes nothing.
    EXPECT_EQ(QMXBlurView::blurryImage(pic, 0), pic);
}

TEST_F(SmallViewsTest, BlurOfNothingIsLoggedAndStillAnswers)
{
    // The log count is shared and may already hold entries from elsewhere, so only the difference
    // is compared.
    const auto before = kit::core::LogSink::count();
    const QImage out = QMXBlurView::blurryImage(QImage(), 0.3);
    EXPECT_TRUE(out.isNull());
    EXPECT_EQ(kit::core::LogSink::count(), before + 1);
}

TEST_F(SmallViewsTest, BlurViewShowsTheRootBlurred)
{
    root()->setBackgroundColor(Qt::white);
    root()->add(std::make_unique<View>(QRectF(0, 0, 160, 568)))->setBackgroundColor(Qt::black);
    // The picture is there as soon as the view is built, without adding it to a window, so the
    // root has to be painted before this line.
    QMXBlurView blur(QRectF(0, 0, 320, 568));
    const Image& shown = blur.imageView()->image();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixels().size(), QSize(320, 568));
    EXPECT_EQ(blur.imageView()->frame(), blur.frame());
    // Across the black-white edge the picture now runs through greys.
    const int mid = qRed(shown.pixels().pixel(160, 300));
    // The edge lies at x = 160, where the box covers about as much black as white. The wide limits
    // ask for a grey and not for an exact value. At x = 20 the white is too far off to show.
    EXPECT_GT(mid, 60);
    EXPECT_LT(mid, 200);
    EXPECT_LT(qRed(shown.pixels().pixel(20, 300)), 10);
}

// --- search bar ---

struct Searcher : seach {
    // Overrides the operation that the plain base leaves without effect, so a count of 1 means the
    // key press got through.
    void seachSencery() override { ++calls; }
    int calls = 0;
};

TEST_F(SmallViewsTest, ReturnKeyReachesTheSearchDelegate)
{
    SeachView bar;
    Searcher s;
    bar.setDelegate(&s);
    EXPECT_TRUE(bar.SeachInputText()->pressReturn());
    EXPECT_EQ(s.calls, 1);
}

TEST_F(SmallViewsTest, ReturnKeyWithoutAListenerOnlyAnswersYes)
{
    SeachView bar;
    EXPECT_TRUE(bar.SeachInputText()->pressReturn());
    seach quiet;  // lacks the operation
    bar.setDelegate(&quiet);
    EXPECT_TRUE(bar.SeachInputText()->pressReturn());
    {
        Searcher gone;
        // The listener dies at the end of this block while still set. The bar must then report no
        // delegate, and the key must still answer yes.
        bar.setDelegate(&gone);
    }
    EXPECT_EQ(bar.delegate(), nullptr);
    EXPECT_TRUE(bar.SeachInputText()->pressReturn());
}

}  // namespace
