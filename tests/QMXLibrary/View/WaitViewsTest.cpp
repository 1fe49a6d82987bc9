/*
 * Tests three kinds of waiting indicator: an overlay that requests put over the root view, a panel
 * that belongs to one screen, and a spinner badge attached to a view. The fixture supplies a
 * window, a root view and a button that counts its taps, so blocking is tested by real touches
 * that do or do not arrive. The overlay is found by searching a view's subtree and the badge by
 * its attachment, while the panel is created once and then shown or hidden. Two tests also write a
 * picture of the window.
 */
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "kit/host/QtTextMetrics.h"

#include "QMXLibrary/Additions/UIViewWaitingView.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/View/TZRWaitView.h"
#include "QMXLibrary/View/VYKWaitView.h"
#include "QMXLibrary/View/WaittingView.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

using namespace kit::ui;
using kit::test::TouchDriver;

namespace {

// Counts overlays in the view itself and at every depth below it. It goes by type and not by tag,
// so an overlay with a wrong tag is counted too.
int overlaysIn(View& v)
{
    int n = 0;
    if (dynamic_cast<WaittingView*>(&v))
        ++n;
    for (View* s : v.subviews())
        n += overlaysIn(*s);
    return n;
}

class WaitViewsTest : public UiTest {
protected:
    WaitViewsTest()
    {
        window_.setRootViewController(std::make_unique<ViewController>());
        window_.makeKeyAndVisible();
        root()->setBackgroundColor(Qt::white);
        button_ = root()->add(std::make_unique<Button>(QRectF(20, 100, 120, 44)));
        taps_ = button_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { ++tapped_; });
    }
    // The hooks are static and would outlive the test that installs them, so they are emptied
    // after every test.
    ~WaitViewsTest() override { QMXHTTPRequest::setRootWaitViewHooks({}, {}); }
    View* root() { return window_.rootViewController()->view(); }
    void tapButton() { TouchDriver(window_).tap(*button_); }

    Window window_;
    Button* button_ = nullptr;
    // Declared after the window, so it is destroyed first and the subscription ends while the
    // button still exists.
    kit::core::Subscription taps_;
    int tapped_ = 0;
};

// --- the request wait view ---

TEST_F(WaitViewsTest, OneOverlayPerParentHowEverOftenShown)
{
    WaittingView* first = WaittingView::showInView(*root());
    WaittingView* again = WaittingView::showInView(*root());
    // The second call returns the overlay already there, so one hide is enough however many shows
    // came before.
    EXPECT_EQ(first, again);
    EXPECT_EQ(overlaysIn(*root()), 1);
    EXPECT_EQ(first->tag(), WaittingView::kTag);
    EXPECT_EQ(first->frame(), root()->bounds());
    EXPECT_TRUE(first->animationView()->isAnimating());
    WaittingView::hiddenInView(*root());
    EXPECT_EQ(overlaysIn(*root()), 0);
    WaittingView::hiddenInView(*root());  // nothing left: nothing happens
    EXPECT_EQ(overlaysIn(*root()), 0);
}

TEST_F(WaitViewsTest, ReusesAnOverlayFoundInADescendant)
{
    View* inner = root()->add(std::make_unique<View>(QRectF(0, 0, 100, 100)));
    WaittingView* deep = WaittingView::showInView(*inner);
    // The search covers the whole subtree, so the root gets the inner view's overlay back. That
    // one still covers only the inner 100 by 100 points.
    EXPECT_EQ(WaittingView::showInView(*root()), deep);
    EXPECT_EQ(overlaysIn(*root()), 1);
}

TEST_F(WaitViewsTest, OverlayBlocksTouchesUnderIt)
{
    tapButton();
    EXPECT_EQ(tapped_, 1);
    WaittingView::showInView(*root());
    // The button was there first and the overlay lies on top of it. The count staying at 1 shows
    // that the touch ends at the overlay.
    tapButton();
    EXPECT_EQ(tapped_, 1);
    WaittingView::hiddenInView(*root());
    tapButton();
    EXPECT_EQ(tapped_, 2);
}

TEST_F(WaitViewsTest, AnimationCyclesTheSixFramesEverySecond)
{
    WaittingView* w = WaittingView::showInView(*root());
    ImageView* anim = w->animationView();
    ASSERT_EQ(anim->animationImages().size(), 6u);
    for (const Image& frame : anim->animationImages())
        EXPECT_FALSE(frame.isNull());
    EXPECT_DOUBLE_EQ(anim->animationDuration(), 1.0);
    // As in UIKit, a repeat count of 0 means without end, so the images still run after three and
    // a half cycles.
    EXPECT_EQ(anim->animationRepeatCount(), 0);
    EXPECT_EQ(anim->frame().size(), QSizeF(80, 95));
    EXPECT_EQ(anim->center(), w->bounds().center());
    EXPECT_DOUBLE_EQ(w->veil()->alpha(), 0.1);
    advance(3.5);
    EXPECT_TRUE(anim->isAnimating());
}

TEST_F(WaitViewsTest, DoubleTapHidesOnlyTheOverlayItLandsOn)
{
    View* panel = root()->add(std::make_unique<View>(QRectF(0, 300, 320, 200)));
    WaittingView::showInView(*panel);
    // The root's own overlay sits under the panel's, at the top of the screen.
    auto* rootOverlay = WaittingView::initWithShowView(*root());
    rootOverlay->setTag(WaittingView::kTag);
    // At the back it lies under the panel, which covers y from 300 to 500, so taps at y = 400 land
    // on the panel's overlay.
    root()->sendSubviewToBack(rootOverlay);
    ASSERT_EQ(overlaysIn(*root()), 2);

    TouchDriver touches(window_);
    touches.tap(QPointF(160, 400));
    // No time passes between the two taps, so they count as one double tap.
    touches.tap(QPointF(160, 400));
    advance(0.01);
    EXPECT_EQ(overlaysIn(*panel), 0);
    EXPECT_EQ(overlaysIn(*root()), 1);
}

TEST_F(WaitViewsTest, RequestsShowAndHideItOverTheRootView)
{
    WaittingView::installAsRootWaitView();
    QMXHTTPRequest::showRootWaitView();
    QMXHTTPRequest::showRootWaitView();
    EXPECT_EQ(overlaysIn(*root()), 1);
    // Shows are not counted: one hide takes the overlay away after two shows.
    QMXHTTPRequest::hideRootWaitView();
    EXPECT_EQ(overlaysIn(*root()), 0);
}

TEST_F(WaitViewsTest, ScreenOfTheWaitView)
{
    kit::host::QtTextMetrics::install();  // real fonts for the picture
    WaittingView::showInView(*root());
    advance(0.4);
    EXPECT_TRUE(qmxtest::Screens::write(window_, QStringLiteral("wait-view-request")));
}

// --- the screen's loading panel ---

TEST_F(WaitViewsTest, PanelBlocksItsScreenOnly)
{
    View* screenA = root()->add(std::make_unique<View>(QRectF(0, 0, 320, 200)));
    View* screenB = root()->add(std::make_unique<View>(QRectF(0, 300, 320, 268)));
    auto* inA = screenA->add(std::make_unique<Button>(QRectF(10, 10, 100, 40)));
    auto* inB = screenB->add(std::make_unique<Button>(QRectF(10, 10, 100, 40)));
    int a = 0, b = 0;
    auto subA = inA->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++a; });
    auto subB = inB->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++b; });

    // The panel is added hidden and after the button, so once shown it lies above it. It fills
    // only its own screen, which is why the button in the other one still works.
    VYKWaitView* panel = VYKWaitView::initWithSuperView(*screenA);
    EXPECT_TRUE(panel->isHidden());
    panel->show();
    EXPECT_FALSE(panel->isHidden());
    TouchDriver touches(window_);
    touches.tap(*inA);
    touches.tap(*inB);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // The same panel stays attached and merely hides, and touches pass to the button again.
    panel->hidden();
    touches.tap(*inA);
    EXPECT_EQ(a, 1);
}

TEST_F(WaitViewsTest, PanelLayoutAndTexts)
{
    kit::host::QtTextMetrics::install();  // real fonts for the picture
    VYKWaitView* panel = VYKWaitView::initWithSuperView(*root());
    // This text goes straight into the label and lasts only until the next layout. Text that
    // should stay has to go through setLoadingText, as further down.
    panel->show(QStringLiteral("正在提交"));
    EXPECT_EQ(panel->loadingTextView()->text(), QStringLiteral("正在提交"));
    window_.layoutIfNeededTree();
    // The next layout pass puts loadingText (none: the default) back.
    EXPECT_EQ(panel->loadingTextView()->text(), QStringLiteral("加载中..."));
    EXPECT_EQ(panel->frame(), root()->bounds());
    EXPECT_EQ(panel->contentView()->frame().size(), QSizeF(193, 131));
    // The content box sits 50 points above the middle of the screen. Its own middle is (193 / 2,
    // 131 / 2) = (96.5, 65.5), with the spinner 10 above that and the text 20 below.
    EXPECT_EQ(panel->contentView()->center(), QPointF(160, root()->bounds().height() / 2 - 50));
    EXPECT_EQ(panel->activityIndicator()->center(), QPointF(96.5, 65.5 - 10));
    EXPECT_EQ(panel->loadingTextView()->center(), QPointF(96.5, 65.5 + 20));
    EXPECT_TRUE(panel->activityIndicator()->isAnimating());
    EXPECT_FALSE(panel->bgImageView()->image().isNull());

    panel->setLoadingText(QStringLiteral("查询中..."));
    panel->show(QString());  // an empty text keeps the current one
    window_.layoutIfNeededTree();
    EXPECT_EQ(panel->loadingTextView()->text(), QStringLiteral("查询中..."));
    EXPECT_TRUE(qmxtest::Screens::write(window_, QStringLiteral("wait-view-screen-panel")));
}

// --- the spinner badge ---

TEST_F(WaitViewsTest, BadgeAttachesOnceAndDetaches)
{
    View* table = root()->add(std::make_unique<View>(QRectF(0, 64, 320, 400)));
    EXPECT_EQ(UIViewWaitingView::waitView(*table), nullptr);
    UIViewWaitingView::showWait(*table, true);
    TZRWaitView* badge = UIViewWaitingView::waitView(*table);
    ASSERT_NE(badge, nullptr);
    // A second show must keep the badge that is attached. Both the pointer and the subview count
    // are checked, since a second badge could lie on top unnoticed.
    UIViewWaitingView::showWait(*table, true);
    EXPECT_EQ(UIViewWaitingView::waitView(*table), badge);
    EXPECT_EQ(table->subviewCount(), 1u);
    EXPECT_EQ(badge->associationKey(), QStringLiteral("__WaitViewKey"));
    EXPECT_TRUE(badge->active()->isAnimating());
    window_.layoutIfNeededTree();
    // The frame is in the table's own coordinates, so it starts at 0 although the table sits at y
    // = 64 in the window.
    EXPECT_EQ(badge->frame(), QRectF(0, 0, 320, 400));
    EXPECT_EQ(badge->contentView()->center(), QPointF(160, 200));

    UIViewWaitingView::showWait(*table, false);
    EXPECT_EQ(UIViewWaitingView::waitView(*table), nullptr);
    EXPECT_EQ(table->subviewCount(), 0u);
    UIViewWaitingView::showWait(*table, false);  // none attached: nothing
}

TEST_F(WaitViewsTest, BadgeSwallowsTouchesOfItsView)
{
    View* table = root()->add(std::make_unique<View>(QRectF(0, 64, 320, 400)));
    auto* row = table->add(std::make_unique<Button>(QRectF(0, 0, 320, 44)));
    int taps = 0;
    auto sub = row->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    UIViewWaitingView::showWait(*table, true);
    // The row is a child of the same view as the badge. The badge was added later and fills the
    // view, so it takes the touch before the row.
    TouchDriver(window_).tap(*row);
    EXPECT_EQ(taps, 0);
    UIViewWaitingView::showWait(*table, false);
    TouchDriver(window_).tap(*row);
    EXPECT_EQ(taps, 1);
}

TEST_F(WaitViewsTest, AnAttachedBadgeIsNotAStrangerBadge)
{
    View* table = root()->add(std::make_unique<View>(QRectF(0, 64, 320, 400)));
    table->add(std::make_unique<TZRWaitView>());  // a badge nobody attached
    // The lookup goes by attachment and does not search the subviews by type, so a badge added as
    // a plain subview is not found.
    EXPECT_EQ(UIViewWaitingView::waitView(*table), nullptr);
}

}  // namespace
