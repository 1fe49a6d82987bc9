/*
 * Tests the side-bar container on its own, with plain coloured screens as content and right side
 * bar. The side bar is opened and closed by calls, taps, drags and a swipe, and each way is judged
 * by the same signs: the presenting flag, the content's shift, the shade, the delegate's calls,
 * the posted notifications and the application's lock on interaction events. Those ways differ in
 * which of these signs they give and when, and the tests pin the differences down. All slides run
 * on the manual clock, so a check before an advance sees the state during the slide and one after
 * it the state at rest.
 */
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"
#include "kit/core/NotificationCenter.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Application.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

// Writes down the order of the delegate's calls as plain words, so that a test can compare a whole
// sequence at once and notice a missing or an extra call.
class RecordingDelegate : public DrovaneControllerDelegate {
public:
    QStringList calls;
    void sidebarControllerWillShowViewController(DrovaneController&, ViewController*) override { calls << "willShow"; }
    void sidebarControllerDidShowViewController(DrovaneController&, ViewController*) override { calls << "didShow"; }
    void sidebarControllerWillHideViewController(DrovaneController&, ViewController*) override { calls << "willHide"; }
    void sidebarControllerDidHideViewController(DrovaneController&, ViewController*) override { calls << "didHide"; }
};

// A bare controller with a filled view, so that content and side bar can be told apart in the
// written pictures.
std::unique_ptr<ViewController> coloured(const QColor& colour)
{
    auto vc = std::make_unique<ViewController>();
    vc->view()->setBackgroundColor(colour);
    return vc;
}

// The shell's container with style 1, a plain content and a plain right side bar.
class DrovaneControllerTest : public UiTest {
protected:
    static constexpr double W = 320;
    Window window{QRectF(0, 0, W, 568)};
    DrovaneController* sidebar = nullptr;
    QStringList posted;
    std::vector<kit::core::Subscription> observations;
    RecordingDelegate delegate;

    // The style and the delegate are set before the container becomes the window's root. The
    // observers come last, after the first appearance and layout, so posted holds only what a test
    // itself causes.
    DrovaneControllerTest()
    {
        auto root = std::make_unique<DrovaneController>(coloured(QColor(40, 110, 200)), coloured(QColor(230, 230, 230)));
        sidebar = root.get();
        sidebar->setSelectedTransitionStyle(1);
        sidebar->setDelegate(&delegate);
        window.setRootViewController(std::move(root));
        window.makeKeyAndVisible();
        advance(1);
        window.layoutIfNeededTree();
        for (const char* name : {DrovaneController::kDidHideNotification, DrovaneController::kDidLoadImageNotification})
            observations.push_back(kit::core::NotificationCenter::defaultCenter().observe(
                QString::fromLatin1(name), nullptr,
                [this, name](const kit::core::Notification&) { posted << QString::fromLatin1(name); }));
    }
    View* contentContainer() const { return sidebar->contentContainerViewController()->view(); }
    bool shadeShown() const { return sidebar->viewOfShade()->isDescendantOf(contentContainer()); }
    // The horizontal translation in the content container's transform: 0 when closed and -0.81 *
    // 320 = -259.2 when fully open.
    double contentShift() const { return contentContainer()->layer().transform().m[3][0]; }
    // Opens the side bar, waits for the slide to end and then empties both records, so that the
    // expectations which follow count only what comes after the opening.
    void open()
    {
        sidebar->presentRightSidebarViewControllerWithStyle(1);
        advance(0.3);
        delegate.calls.clear();
        posted.clear();
    }
};

TEST_F(DrovaneControllerTest, ThreeContainersFillTheViewWithTheContentInFront)
{
    View* root = sidebar->view();
    // The last subview is the front one.
    EXPECT_EQ(root->subviewAt(root->subviewCount() - 1), contentContainer());
    EXPECT_EQ(sidebar->rightSidebarViewController()->parentViewController(), sidebar->rightSidebarContainerViewController());
    EXPECT_EQ(sidebar->contentViewController()->view()->frame(), QRectF(0, 0, W, 568));
    EXPECT_EQ(sidebar->panStrip()->frame(), QRectF(312, 64, 8, 455));
    // The shade covers the right third of the content, from about 213.3 to 320. The thirds are
    // computed in float and then widened, because the exact comparison would fail against thirds
    // computed in double.
    EXPECT_EQ(sidebar->viewOfShade()->frame(), QRectF(2 * static_cast<double>(320.0f / 3.0f), 0, static_cast<double>(320.0f / 3.0f), 568));
    EXPECT_FALSE(shadeShown());
    // 0.3f widened to double is not equal to 0.3, hence the cast in the expected value.
    EXPECT_EQ(sidebar->animationDuration(), static_cast<double>(0.3f));
    EXPECT_EQ(sidebar->visibleWidth(), 260);
    EXPECT_EQ(sidebar->selectedSide(), 0);
}

TEST_F(DrovaneControllerTest, PresentingOpensOnCompletionAndATapOnTheShadeHides)
{
    sidebar->presentRightSidebarViewControllerWithStyle(1);
    // Right after the call the flag is still false and interaction is not locked; the flag and the
    // shade come with the completion 0.3 s later.
    EXPECT_FALSE(sidebar->sidebarIsPresenting());
    EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
    advance(0.3);
    EXPECT_TRUE(sidebar->sidebarIsPresenting());
    EXPECT_TRUE(shadeShown());
    EXPECT_EQ(sidebar->selectedSide(), 1);
    EXPECT_NEAR(contentShift(), -0.81 * W, 1e-9);
    // This way of opening tells the delegate of the end only: no "willShow" comes before it,
    // unlike the show from a side tested further down.
    EXPECT_EQ(delegate.calls, QStringList({"didShow"}));

    // Again while open: it moves, but completes nothing.
    sidebar->presentRightSidebarViewControllerWithStyle(1);
    advance(0.3);
    EXPECT_EQ(delegate.calls, QStringList({"didShow"}));
    EXPECT_TRUE(sidebar->sidebarIsPresenting());

    kit::test::TouchDriver touch(window);
    touch.tap(*sidebar->viewOfShade());
    EXPECT_EQ(posted, QStringList({DrovaneController::kDidHideNotification}));  // before the slide ends
    // While the bar slides shut, events are locked and the flag still says presenting; both change
    // only at the completion.
    EXPECT_TRUE(Application::shared().isIgnoringInteractionEvents());
    EXPECT_TRUE(sidebar->sidebarIsPresenting());
    advance(0.3);
    EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
    EXPECT_FALSE(sidebar->sidebarIsPresenting());
    EXPECT_FALSE(shadeShown());
    EXPECT_NEAR(contentShift(), 0, 1e-9);
    EXPECT_EQ(delegate.calls, QStringList({"didShow", "willHide", "didHide"}));
}

TEST_F(DrovaneControllerTest, HideWithoutAnimationCompletesAtOnce)
{
    open();
    sidebar->hideSidebarViewController(false);
    EXPECT_FALSE(sidebar->sidebarIsPresenting());
    EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
    // Calling the hide directly posts nothing; the notification in the test above came from the
    // tap on the shade.
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(delegate.calls, QStringList({"willHide", "didHide"}));
}

TEST_F(DrovaneControllerTest, AStyleWithoutADragTransitionStillReleasesTheLock)
{
    open();
    sidebar->setSelectedTransitionStyle(3);
    // An animated hide, yet everything below holds without moving the clock: with no transition to
    // run, the completion comes at once. If it were skipped, the lock on events would stay on.
    sidebar->hideSidebarViewController(true);
    EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
    EXPECT_FALSE(sidebar->sidebarIsPresenting());
    EXPECT_FALSE(shadeShown());
    sidebar->setSelectedTransitionStyle(42);  // past the table
    sidebar->showSidebarViewControllerFromSide(1, 42);
    EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
    EXPECT_TRUE(sidebar->sidebarIsPresenting());
}

// Replaces the window's root (and so destroys the container) when told.
class ReplacingDelegate : public DrovaneControllerDelegate {
public:
    explicit ReplacingDelegate(Window& w) : window(w) {}
    Window& window;
    void replace() { window.setRootViewController(std::make_unique<ViewController>()); }
    void sidebarControllerWillShowViewController(DrovaneController&, ViewController*) override { replace(); }
    // Called in the middle of the container's own hide, so the container is destroyed while its
    // method is still running; the show does the same above.
    void sidebarControllerWillHideViewController(DrovaneController&, ViewController*) override { replace(); }
};

TEST_F(DrovaneControllerTest, TheLockIsReleasedWhenTheContainerGoesDuringAShowOrHide)
{
    // Round 0 takes the show and round 1 the hide, each with a new container.
    for (int hide = 0; hide < 2; ++hide) {
        SCOPED_TRACE(hide);
        auto made = std::make_unique<DrovaneController>(coloured(Qt::blue), coloured(Qt::gray));
        DrovaneController* container = made.get();
        window.setRootViewController(std::move(made));
        ReplacingDelegate replacing(window);
        container->setDelegate(&replacing);
        if (hide)
            container->hideSidebarViewController(true);
        else
            container->showSidebarViewControllerFromSide(1, 1);
        // The container pointer dangles from here on, so only the application's state is checked.
        // The lock belongs to the application and would outlive the container if nothing released
        // it.
        EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
        // Gives a completion left over from the slide time to run, and checks that the lock is
        // still off afterwards.
        advance(0.5);
        EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
    }
}

TEST_F(DrovaneControllerTest, TheVisibleWidthShowLocksUntilItCompletes)
{
    sidebar->showSidebarViewControllerFromSide(1, 1);
    // Unlike the presenting call with a style, this show locks events from the start and announces
    // itself with "willShow".
    EXPECT_TRUE(Application::shared().isIgnoringInteractionEvents());
    EXPECT_EQ(delegate.calls, QStringList({"willShow"}));
    advance(0.35);
    EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
    EXPECT_TRUE(sidebar->sidebarIsPresenting());
    // Here the shade is looked for in the content controller's own view, a narrower place than the
    // container's view that shadeShown accepts.
    EXPECT_TRUE(sidebar->viewOfShade()->isDescendantOf(sidebar->contentViewController()->view()));
    EXPECT_EQ(delegate.calls, QStringList({"willShow", "didShow"}));
}

// Drags leftwards from the strip: far enough opens, else the content slides back.
struct DragCase {
    // Length of the drag in points, without sign; each test applies its own direction.
    double distance;
    bool opens;
};

class StripDragTest : public DrovaneControllerTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(StripDragTest, TheStripDragOpensPastTheThreshold)
{
    const DragCase c = GetParam();
    kit::test::TouchDriver touch(window);
    // Starts at x = 316, inside the strip that covers 312 to 320, and goes left by the case's
    // distance.
    touch.drag(QPointF(316, 300), QPointF(316 - c.distance, 300));
    advance(0.3);
    EXPECT_EQ(sidebar->sidebarIsPresenting(), c.opens);
    EXPECT_EQ(shadeShown(), c.opens);
    EXPECT_NEAR(contentShift(), c.opens ? -0.81 * W : 0, 1e-9);
    ASSERT_FALSE(posted.isEmpty());
    EXPECT_EQ(posted.back(), DrovaneController::kDidHideNotification);  // after every pan event
    // More than two, since the notification comes with each pan event and not once per drag.
    EXPECT_GT(posted.count(DrovaneController::kDidHideNotification), 2);
    EXPECT_EQ(posted.count(DrovaneController::kDidLoadImageNotification), c.opens ? 1 : 0);
    if (c.opens) {
        // On an opening drag the last two posts are the image one and then the hide one, so the
        // opening is handled before the final event's own notification.
        ASSERT_GE(posted.size(), 2);
        EXPECT_EQ(posted.at(posted.size() - 2), DrovaneController::kDidLoadImageNotification);
    }
    EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
}

// 100 still slides back and 200 opens, so the threshold lies between them.
INSTANTIATE_TEST_SUITE_P(Distances, StripDragTest,
                         ::testing::Values(DragCase{200, true}, DragCase{100, false}, DragCase{40, false}));

// Drags rightwards on the shade of the open side bar: far enough closes at once.
class ShadeDragTest : public DrovaneControllerTest, public ::testing::WithParamInterface<DragCase> {};

// Here the case's flag tells whether the side bar stays open, not whether it gets opened.
TEST_P(ShadeDragTest, TheShadeDragClosesPastTheThreshold)
{
    const DragCase c = GetParam();  // opens: stays open
    open();
    kit::test::TouchDriver touch(window);
    // By the shift of 259.2 alone, screen x 10 meets content x 269.2, which is inside the shade's
    // third.
    const QPointF start(10, 300);  // on the strip of content left on screen
    // The last argument keeps the finger down after the moves, so the state can be read before the
    // separate lift.
    touch.drag(start, start + QPointF(c.distance, 0), 0.3, 10, false);
    const bool closingWasImmediate = !sidebar->sidebarIsPresenting();
    touch.up(start + QPointF(c.distance, 0));
    // Checked right after the lift without moving the clock: the flag changes with the release,
    // while the shift and the shade are checked after the slide.
    EXPECT_EQ(sidebar->sidebarIsPresenting(), c.opens);
    EXPECT_FALSE(closingWasImmediate);  // open while the finger moves
    advance(0.3);
    EXPECT_EQ(sidebar->sidebarIsPresenting(), c.opens);
    EXPECT_EQ(shadeShown(), c.opens);
    EXPECT_NEAR(contentShift(), c.opens ? -0.81 * W : 0, 1e-9);
    EXPECT_EQ(posted.count(DrovaneController::kDidLoadImageNotification), 0);
    EXPECT_TRUE(delegate.calls.isEmpty());  // this path bypasses the hide
}

// 60 leaves the bar open and 160 closes it, so the threshold lies between them.
INSTANTIATE_TEST_SUITE_P(Distances, ShadeDragTest, ::testing::Values(DragCase{160, false}, DragCase{60, true}));

TEST_F(DrovaneControllerTest, ASwipeOnTheSideBarDismisses)
{
    open();
    kit::test::TouchDriver touch(window);
    // The open content reaches only to 320 - 259.2 = 60.8, so x = 150 is on the side bar itself.
    // The path is 80 long and takes 0.1 s, a quick swipe rather than a slow drag.
    touch.drag(QPointF(150, 300), QPointF(230, 300), 0.1, 5);  // past the content
    advance(0.3);
    EXPECT_FALSE(sidebar->sidebarIsPresenting());
    EXPECT_TRUE(posted.contains(DrovaneController::kDidHideNotification));
}

TEST_F(DrovaneControllerTest, WritesTheClosedAndOpenSideBar)
{
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("sidebar-closed")));
    open();
    // Lays out the whole tree once more, so that the second picture shows the open state with its
    // layout done.
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("sidebar-open")));
}

}  // namespace
