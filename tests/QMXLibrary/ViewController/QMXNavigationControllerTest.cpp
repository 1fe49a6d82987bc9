/*
 * Drives a navigation stack in a 320 by 568 window and checks the pictures it keeps of covered
 * screens and the drag that uncovers the previous one. The fixture shows a stack with one root;
 * tests then push without animation and advance the test clock so that each change settles. Some
 * tests feed dragEvent directly to get exact offsets and to look at the stack between steps, while
 * others send touches through the window so that the pan recognizer takes part. Both routes end in
 * the same two results: the view springs back to x 0, or a screen is popped together with its
 * picture.
 */
#include "tests/kit/ui/UiFixture.h"

#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Window.h"

using namespace kit::ui;
using State = GestureRecognizer::State;

namespace {

std::unique_ptr<ViewController> screen(const QColor& colour)
{
    auto vc = std::make_unique<ViewController>();
    vc->view()->setBackgroundColor(colour);
    return vc;
}

class QMXNavigationControllerTest : public UiTest {
protected:
    Window window{QRectF(0, 0, 320, 568)};
    // Borrowed pointer: the window owns the stack once it is the root view controller.
    QMXNavigationController* nav = nullptr;

    QMXNavigationControllerTest()
    {
        auto stack = std::make_unique<QMXNavigationController>(screen(Qt::white));
        nav = stack.get();
        window.setRootViewController(std::move(stack));
        window.makeKeyAndVisible();
        advance(1);
    }
    // Leaves n + 1 controllers, since the root is already there. The clock moves on after each
    // push so that the next starts from a settled stack.
    void push(int n)
    {
        for (int i = 0; i < n; ++i) {
            nav->pushViewController(screen(Qt::green), false);
            advance(1);
        }
    }
    // A horizontal drag over the stack's view, lifted at the end.
    void drag(double distance)
    {
        kit::test::TouchDriver touch(window);
        touch.drag(QPointF(20, 300), QPointF(20 + distance, 300), 0.3, 30);
        advance(1);
    }
};

TEST_F(QMXNavigationControllerTest, OnePicturePerPushAndOneLessPerPop)
{
    push(3);
    EXPECT_EQ(nav->screenShotsList().size(), 3u);
    EXPECT_EQ(nav->screenShotsList().back().size(), QSizeF(320, 568));
    // Four controllers and three pictures before this pop, three and two after it; the pop to the
    // root then drops both remaining pictures at once.
    nav->popViewController(false);
    EXPECT_EQ(nav->screenShotsList().size(), 2u);
    // A pop at the root removes nothing more.
    nav->popToRootViewController(false);
    EXPECT_EQ(nav->screenShotsList().size(), 0u);
    nav->popViewController(false);
    EXPECT_EQ(nav->screenShotsList().size(), 0u);
}

TEST_F(QMXNavigationControllerTest, PicturesFollowTheStackWhenItChangesAtOnce)
{
    push(3);
    auto stack = nav->viewControllers();
    // stack[1] is the first pushed screen, so root and one screen remain, which leaves one
    // picture.
    nav->popToViewController(stack[1], false);
    EXPECT_EQ(nav->screenShotsList().size(), 1u);
    // The stack is replaced by its own root, so the pictures must follow a wholesale replacement
    // as well as pops.
    std::vector<NavigationController::StackEntry> root;
    root.emplace_back(stack[0]);
    nav->setViewControllers(std::move(root), false);
    advance(1);
    EXPECT_EQ(nav->screenShotsList().size(), 0u);
}

TEST_F(QMXNavigationControllerTest, DragStepScalesThePictureAndFadesTheMask)
{
    push(1);
    // The drag starts at x 10, and later offsets count from there, not from the window's edge.
    nav->dragEvent(State::Began, QPointF(10, 300));
    ASSERT_NE(nav->lastScreenShotView(), nullptr);
    EXPECT_EQ(nav->backgroundView()->superview(), nav->view()->superview());
    // The background sits directly below the stack's view among the same siblings, so moving the
    // view aside uncovers it.
    EXPECT_EQ(nav->backgroundView()->superview()->indexOfSubview(nav->backgroundView()) + 1,
              nav->view()->superview()->indexOfSubview(nav->view()));
    EXPECT_NEAR(nav->blackMask()->alpha(), 0.4, 1e-6);
    EXPECT_NEAR(nav->lastScreenShotView()->transform().m11(), 0.95, 1e-6);
    nav->dragEvent(State::Changed, QPointF(170, 300));
    EXPECT_NEAR(nav->view()->frame().x(), 160, 1e-6);
    // An offset of 170 - 10 = 160 gives a scale of 0.025 + 0.95 = 0.975 and a mask alpha of 0.4 -
    // 0.2 = 0.2.
    EXPECT_NEAR(nav->lastScreenShotView()->transform().m11(), 160.0f / 6400.0f + 0.95f, 1e-6);
    EXPECT_NEAR(nav->blackMask()->alpha(), 0.4f - 160.0f / 800.0f, 1e-6);
    // Beyond the range: full size, clear mask, the view at 320.
    nav->dragEvent(State::Changed, QPointF(900, 300));
    // The raw offset would be 890 but is held at the width, 320: the scale is then 0.05 + 0.95 = 1
    // and the alpha 0.4 - 0.4 = 0.
    EXPECT_NEAR(nav->view()->frame().x(), 320, 1e-6);
    EXPECT_NEAR(nav->lastScreenShotView()->transform().m11(), 1.0, 1e-6);
    EXPECT_NEAR(nav->blackMask()->alpha(), 0.0, 1e-6);
}

TEST_F(QMXNavigationControllerTest, ReleaseAtFiftySpringsBackAndBeyondPops)
{
    push(2);
    nav->dragEvent(State::Began, QPointF(0, 300));
    // Exactly 50 is not enough to pop. The spring back is animated, so the stack reports moving
    // until the clock has passed its end.
    nav->dragEvent(State::Ended, QPointF(50, 300));
    EXPECT_TRUE(nav->isMoving());
    advance(0.31);
    EXPECT_FALSE(nav->isMoving());
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_NEAR(nav->view()->frame().x(), 0, 1e-6);
    EXPECT_TRUE(nav->backgroundView()->isHidden());

    nav->dragEvent(State::Began, QPointF(0, 300));
    // One point more pops: three controllers become two, and the view is back at x 0 for the
    // screen now on top.
    nav->dragEvent(State::Ended, QPointF(51, 300));
    advance(0.31);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->screenShotsList().size(), 1u);
    EXPECT_NEAR(nav->view()->frame().x(), 0, 1e-6);
    EXPECT_FALSE(nav->isMoving());
}

TEST_F(QMXNavigationControllerTest, APanOverTheStackDragsBack)
{
    push(1);
    drag(40);  // short of 50 past the point where the pan began
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_NEAR(nav->view()->frame().x(), 0, 1e-6);
    drag(120);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // At the root the pan does not begin.
    drag(120);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_NEAR(nav->view()->frame().x(), 0, 1e-6);
}

TEST_F(QMXNavigationControllerTest, DraggingBackCanBeTurnedOff)
{
    push(1);
    // The same 120 point drag pops a screen when dragging is allowed, so the flag alone keeps both
    // controllers here.
    nav->setCanDragBack(false);
    drag(120);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(QMXNavigationControllerTest, ShadowAlongTheLeftEdgeAndLightStatusBar)
{
    EXPECT_EQ(Application::shared().statusBarStyle(), 1);
    ImageView* shadow = nullptr;
    // The shadow has no accessor, so it is looked up as the image view lying just outside the left
    // edge, at x -10.
    for (View* v : nav->view()->subviews())
        if (auto* iv = dynamic_cast<ImageView*>(v); iv && iv->frame().x() == -10)
            shadow = iv;
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->frame(), QRectF(-10, 0, 10, 568));
    EXPECT_FALSE(shadow->image().isNull());
}

}  // namespace
