/*
 * These tests drive navigation stacks, modal presentation, window roots and alerts, and check the
 * order of the life cycle calls they cause. Screens write each call into one log owned by the
 * fixture, and a test empties that log between steps, so an expectation sees just the events since
 * the last emptying. Time comes from the fixture's manual clock: an animated change gives its
 * first calls at once and its closing calls when the test advances the clock. Misuse of ownership
 * is checked by table rows that must end the process with a message. The alert tests present
 * through the shared presenter, then find and tap the alert in the fixture's window.
 */
#include "UiFixture.h"

#include "kit/test/TouchDriver.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "kit/ui/WindowAlertPresenter.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace kit::ui;
using kit::test::TouchDriver;
using kit::core::AlertPresenter;
using kit::core::AlertSpec;

namespace {

// Records its life cycle into a shared log, with what the stack looked like.
class Screen : public ViewController {
public:
    // The log is held by reference and written even by the destructor, so it must outlive every
    // screen that uses it.
    Screen(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    ~Screen() override { log_.push_back(name_ + ".dealloc"); }
    void viewDidLoad() override { log_.push_back(name_ + ".load"); }
    // This entry alone carries the top of the stack, which proves that the stack had already
    // changed when the call came. Outside a navigation controller the suffix is empty, as in
    // "root.willAppear".
    void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear" + top()); }
    void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }
    std::string top() const
    {
        NavigationController* nav = navigationController();
        if (!nav || !nav->topViewController())
            return "";
        // The cast is unchecked: where a Screen appears on a stack, the top controller must be a
        // Screen too.
        return "(top=" + static_cast<Screen*>(nav->topViewController())->name_ + ")";
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class ScreensTest : public UiTest {
protected:
    // Every screen made here shares the fixture's log, so entries of different screens keep their
    // relative order.
    std::unique_ptr<Screen> screen(const char* name) { return std::make_unique<Screen>(name, log_); }
    // Hands over the events so far and starts afresh. The clear is needed because a moved-from
    // vector is valid but has no promised content.
    std::vector<std::string> take()
    {
        auto out = std::move(log_);
        log_.clear();
        return out;
    }
    // A stack of the named screens as the window's root, its log taken.
    NavigationController* showStack(std::initializer_list<const char*> names)
    {
        // The first name becomes the root, so the list must not be empty. With {"a", "b"}, "a" is
        // the root and "b" is pushed on top.
        auto it = names.begin();
        auto nav = std::make_unique<NavigationController>(screen(*it));
        NavigationController* n = nav.get();
        window_.setRootViewController(std::move(nav));
        // The increment comes before the test, which skips the root already taken from the list.
        while (++it != names.end())
            n->pushViewController(screen(*it), false);
        // Drops the events of the setup, so a test's first take() shows only its own changes.
        take();
        return n;
    }
    // Declared before the window, so it is destroyed after it: screens that die with the window
    // can still log their dealloc.
    std::vector<std::string> log_;
    Window window_;
};

TEST_F(ScreensTest, ViewIsLoadedLazilyOnce)
{
    auto s = screen("a");
    // Creating the controller must not load the view; the first call of view() does, and the
    // second returns the same object. The log therefore holds a single "a.load".
    EXPECT_FALSE(s->isViewLoaded());
    View* v = s->view();
    EXPECT_EQ(s->view(), v);
    EXPECT_EQ(v->frame(), QRectF(0, 0, 320, 568));
    EXPECT_EQ(take(), std::vector<std::string>{"a.load"});
}

TEST_F(ScreensTest, RootControllerAppearsInTheWindow)
{
    // With no navigation controller around it, the root logs "root.willAppear" without a top
    // suffix.
    window_.setRootViewController(screen("root"));
    EXPECT_EQ(take(), (std::vector<std::string>{"root.load", "root.willAppear", "root.didAppear"}));
    EXPECT_EQ(window_.rootViewController()->view()->window(), &window_);
    // Taking the root away destroys it at once; the expected log has no disappearance calls before
    // the dealloc.
    window_.setRootViewController(nullptr);
    EXPECT_EQ(take(), std::vector<std::string>{"root.dealloc"});
    EXPECT_EQ(window_.subviewCount(), 0u);
}

TEST_F(ScreensTest, PushChangesTheStackBeforeTheAppearanceCalls)
{
    auto nav = std::make_unique<NavigationController>(screen("a"));
    NavigationController* n = nav.get();
    window_.setRootViewController(std::move(nav));
    take();
    // The animated push loads "b" and sends both "will" calls at once. The suffix "(top=b)" shows
    // that "b" was on the stack before it was told to appear.
    n->pushViewController(screen("b"), true);
    EXPECT_EQ(take(), (std::vector<std::string>{"b.load", "a.willDisappear", "b.willAppear(top=b)"}));
    EXPECT_TRUE(n->isTransitioning());
    EXPECT_TRUE(Application::shared().isIgnoringInteractionEvents());
    // The "did" calls wait for the full duration, and touches are accepted again from then on.
    advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.didDisappear", "b.didAppear"}));
    EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
    EXPECT_EQ(n->viewControllers().size(), 2u);
    EXPECT_EQ(n->topViewController()->view()->superview(), n->view());
    // The covered screen stays on the stack, but its view has left the hierarchy.
    EXPECT_EQ(n->viewControllers()[0]->view()->superview(), nullptr);
}

TEST_F(ScreensTest, PoppedScreenLivesUntilItsTransitionEnds)
{
    auto nav = std::make_unique<NavigationController>(screen("a"));
    NavigationController* n = nav.get();
    window_.setRootViewController(std::move(nav));
    n->pushViewController(screen("b"), false);
    take();
    // The pop returns a plain pointer to a controller no longer on the stack. It stays valid until
    // the transition ends, so the test must not use it after the advance below.
    ViewController* popped = n->popViewController(true);
    ASSERT_NE(popped, nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"b.willDisappear", "a.willAppear(top=a)"}));
    advance(NavigationController::kTransitionDuration);
    // The dealloc comes last: the popped screen still has to receive didDisappear.
    EXPECT_EQ(take(), (std::vector<std::string>{"b.didDisappear", "a.didAppear", "b.dealloc"}));
    EXPECT_EQ(n->popViewController(true), nullptr);  // the root stays
}

TEST_F(ScreensTest, ANewChangeDuringATransitionFinishesItFirst)
{
    auto nav = std::make_unique<NavigationController>(screen("a"));
    NavigationController* n = nav.get();
    window_.setRootViewController(std::move(nav));
    n->pushViewController(screen("b"), true);
    // Stops partway through the slide of "b", so its "did" calls are still outstanding when "c" is
    // pushed.
    advance(0.1);
    take();
    n->pushViewController(screen("c"), false);
    // The first two entries finish the push of "b"; only then does "c" load and replace it. Mixing
    // the two changes would leave "b" with a willDisappear before its didAppear.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.didDisappear", "b.didAppear", "c.load", "b.willDisappear",
                                                "c.willAppear(top=c)", "b.didDisappear", "c.didAppear"}));
    advance(1);
    EXPECT_TRUE(take().empty());  // the cut animation reports nothing more
    EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
    // Two screens go at once, from a, b, c down to a. The first event belongs to "c", the one that
    // was visible.
    n->popToRootViewController(false);
    const auto log = take();
    EXPECT_EQ(log.front(), "c.willDisappear");
    EXPECT_EQ(n->viewControllers().size(), 1u);
}

TEST_F(ScreensTest, SetStackKeepsControllersThatStay)
{
    // "b" is on top and gets left out of the new stack, while "a" is carried over below the new
    // "c".
    NavigationController* n = showStack({"a", "b"});
    std::vector<NavigationController::StackEntry> stack;
    // An entry made from a plain pointer names a controller the stack already owns; one made from
    // a unique_ptr brings in a new one.
    stack.emplace_back(n->viewControllers()[0]);  // "a" stays, named by pointer
    stack.emplace_back(screen("c"));
    n->setViewControllers(std::move(stack), false);
    const auto log = take();
    // Only the fate of the two old screens matters here: "b" must have died and "a" must not. The
    // order of the calls is left to the animated case.
    EXPECT_NE(std::find(log.begin(), log.end(), "b.dealloc"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "a.dealloc"), log.end());
    ASSERT_EQ(n->viewControllers().size(), 2u);
}

TEST_F(ScreensTest, SetStackLetsTheLeftOutDisappearBeforeTheyDie)
{
    NavigationController* n = showStack({"a", "b"});
    std::vector<NavigationController::StackEntry> stack;
    stack.emplace_back(n->viewControllers()[0]);
    stack.emplace_back(screen("c"));
    // The same change as before, but animated: "b" is out of the stack at once, yet must live
    // until it has received didDisappear.
    n->setViewControllers(std::move(stack), true);
    EXPECT_EQ(take(), (std::vector<std::string>{"c.load", "b.willDisappear", "c.willAppear(top=c)"}));
    advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(take(), (std::vector<std::string>{"b.didDisappear", "c.didAppear", "b.dealloc"}));
}

TEST_F(ScreensTest, SetStackMayReorderTheControllersItHolds)
{
    NavigationController* n = showStack({"a", "b"});
    // The pointers are fetched before the change, since the positions in viewControllers() are
    // swapped by it.
    ViewController* a = n->viewControllers()[0];
    ViewController* b = n->viewControllers()[1];
    std::vector<NavigationController::StackEntry> stack;
    stack.emplace_back(b);
    stack.emplace_back(a);
    n->setViewControllers(std::move(stack), false);
    EXPECT_EQ(n->viewControllers(), (std::vector<ViewController*>{b, a}));
    // The top goes from "b" to "a", so both get appearance calls although the stack keeps both. No
    // load or dealloc may show up, as neither is created or destroyed.
    EXPECT_EQ(take(), (std::vector<std::string>{"b.willDisappear", "a.willAppear(top=a)", "b.didDisappear", "a.didAppear"}));
    EXPECT_EQ(a->view()->superview(), n->view());
    EXPECT_EQ(b->view()->superview(), nullptr);
    // "b" has lost its place on screen but still belongs to the stack.
    EXPECT_EQ(b->parentViewController(), n);
}

// Ownership a container cannot take: each row hands over a controller that
// something else owns or names one the stack does not hold.
class ControllerMisuseDeathTest : public MisuseDeathTest {};

// Each row runs its misuse in a process of its own, which must die with output matching the row's
// message.
TEST_P(ControllerMisuseDeathTest, StopsWithAMessage) { expectDeath(); }

// A row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores. The message is a pattern that needs to match only part of the error output.
const MisuseRow kControllerMisuses[] = {
    {"KeepsAStranger",
     [] {
         NavigationController n(std::make_unique<ViewController>());
         ViewController stranger;
         std::vector<NavigationController::StackEntry> stack;
         // A plain pointer claims that the stack already owns the controller, which is untrue for
         // this local object.
         stack.emplace_back(&stranger);
         n.setViewControllers(std::move(stack), false);
     },
     "not on this stack"},
    {"NamesAControllerTwice",
     [] {
         NavigationController n(std::make_unique<ViewController>());
         std::vector<NavigationController::StackEntry> stack;
         // Both entries name the root. Accepting them would put one controller at two positions of
         // the stack.
         stack.emplace_back(n.topViewController());
         stack.emplace_back(n.topViewController());
         n.setViewControllers(std::move(stack), false);
     },
     "named twice"},
    {"AddsAControllerOfAnotherStack",
     [] {
         NavigationController n(std::make_unique<ViewController>());
         NavigationController other(std::make_unique<ViewController>());
         std::vector<NavigationController::StackEntry> stack;
         // The new unique_ptr wraps a pointer that "other" still owns. The process has to stop
         // before both owners destroy the same controller.
         stack.emplace_back(std::unique_ptr<ViewController>(other.topViewController()));
         n.setViewControllers(std::move(stack), false);
     },
     "already has a parent"},
    {"PushesAControllerOfAnotherStack",
     [] {
         NavigationController n(std::make_unique<ViewController>());
         NavigationController other(std::make_unique<ViewController>());
         // The same double ownership, this time through a push instead of a whole new stack.
         n.pushViewController(std::unique_ptr<ViewController>(other.topViewController()), false);
     },
     "already has a parent"},
    {"AddsAChildOfAnotherParent",
     [] {
         // Plain containment must obey the rule as well: this parent is an ordinary controller,
         // not a navigation stack.
         ViewController parent;
         NavigationController other(std::make_unique<ViewController>());
         parent.addChildViewController(std::unique_ptr<ViewController>(other.topViewController()));
     },
     "already has a parent"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ControllerMisuseDeathTest, ::testing::ValuesIn(kControllerMisuses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreensTest, TheBarFollowsTheTopScreensTitle)
{
    NavigationController* n = showStack({"a", "b"});
    // Relies on the title label being the bar's first subview; the cast does not check it.
    auto* title = static_cast<Label*>(n->navigationBar()->subviewAt(0));
    // The title is set while the screen is already on top, so the bar must follow later changes
    // and not just read the title at the push.
    n->topViewController()->setTitle(QStringLiteral("转账"));
    EXPECT_EQ(title->text(), QStringLiteral("转账"));
    n->viewControllers()[0]->setTitle(QStringLiteral("首页"));  // below the top: not shown yet
    EXPECT_EQ(title->text(), QStringLiteral("转账"));
    // Without animation the bar must show the new top's title as soon as the call returns.
    n->popViewController(false);
    EXPECT_EQ(title->text(), QStringLiteral("首页"));
}

TEST_F(ScreensTest, HandingTheWindowItsOwnRootAgainKeepsIt)
{
    window_.setRootViewController(screen("root"));
    ViewController* root = window_.rootViewController();
    // Empties the log, so a dealloc or a second round of appearance calls would show up below.
    take();
    // Only a wrapped pointer can do this; the window must not destroy what it holds.
    window_.setRootViewController(std::unique_ptr<ViewController>(root));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(window_.rootViewController(), root);
    EXPECT_EQ(root->view()->window(), &window_);
}

TEST_F(ScreensTest, ModalPresentationCoversAndDismissalUncovers)
{
    window_.setRootViewController(screen("root"));
    ViewController* root = window_.rootViewController();
    take();
    bool presented = false;
    // The completion sets a local by reference and must run by the time the slide is over, which
    // the advance below brings about.
    root->presentViewController(screen("modal"), true, [&] { presented = true; });
    EXPECT_EQ(take(), (std::vector<std::string>{"modal.load", "root.willDisappear", "modal.willAppear"}));
    advance(0.3);
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (std::vector<std::string>{"root.didDisappear", "modal.didAppear"}));
    // A presented controller counts as the window's top one, ahead of the root that presents it.
    EXPECT_EQ(window_.topViewController(), root->presentedViewController());
    // The dismissal is asked of the modal screen itself. It destroys that screen before the call
    // returns, so its pointer has to be fetched anew afterwards.
    root->presentedViewController()->dismissViewController(false);
    // The modal screen dies after its own didDisappear but before the root's didAppear, so the
    // root is told it is visible once nothing covers it.
    EXPECT_EQ(take(), (std::vector<std::string>{"modal.willDisappear", "root.willAppear", "modal.didDisappear",
                                                "modal.dealloc", "root.didAppear"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ScreensTest, APresentationAskedForWhileTheLastSlidesAwayFollowsIt)
{
    // A page asking for the picker again right after a pick must not lose
    // the request to the sliding-out picker; while one is shown, no second.
    window_.setRootViewController(screen("root"));
    ViewController* root = window_.rootViewController();
    root->presentViewController(screen("first"), false);
    ViewController* first = root->presentedViewController();
    // "first" is fully shown and not leaving, so this request is dropped instead of being kept for
    // later.
    root->presentViewController(screen("refused"), false);
    EXPECT_EQ(root->presentedViewController(), first);
    take();
    // Asked of the presenter this time. The animation keeps "first" in place, which makes the next
    // request arrive while it is sliding away.
    root->dismissViewController(true);
    bool shown = false;
    root->presentViewController(screen("second"), false, [&] { shown = true; });
    // The request for "second" is waiting: the presenter still reports the screen that is on its
    // way out.
    EXPECT_EQ(root->presentedViewController(), first);
    advance(0.5);
    ASSERT_NE(root->presentedViewController(), nullptr);
    // Comparing with the old pointer is meaningful though "first" is gone: "second" was created
    // while "first" was alive, so the two cannot share an address.
    EXPECT_NE(root->presentedViewController(), first);
    EXPECT_TRUE(shown);
    const std::vector<std::string> events = take();
    EXPECT_NE(std::find(events.begin(), events.end(), "first.dealloc"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "second.didAppear"), events.end());
    // The dropped screen must not even have loaded its view.
    EXPECT_EQ(std::find(events.begin(), events.end(), "refused.load"), events.end());
}

TEST_F(ScreensTest, ARootReplacedDuringATransitionLeavesTouchesOn)
{
    // Push, present and dismiss ignore touches while they slide; a new root
    // (a logout, a timeout) that kills the sliding screens must end that.
    window_.setRootViewController(std::make_unique<NavigationController>(screen("a")));
    static_cast<NavigationController*>(window_.rootViewController())->pushViewController(screen("b"), true);
    EXPECT_TRUE(Application::shared().isIgnoringInteractionEvents());
    // Replaces the root in the middle of the push, before the clock has moved, so the slide cannot
    // end in the usual way.
    window_.setRootViewController(screen("root"));
    EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());

    window_.rootViewController()->presentViewController(screen("modal"), true);
    EXPECT_TRUE(Application::shared().isIgnoringInteractionEvents());
    window_.setRootViewController(screen("other"));
    EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());

    // Presented without animation, so the dismissal is the only slide under way when the root is
    // removed.
    window_.rootViewController()->presentViewController(screen("modal"), false);
    window_.rootViewController()->dismissViewController(true);
    EXPECT_TRUE(Application::shared().isIgnoringInteractionEvents());
    window_.setRootViewController(nullptr);
    EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
    // Lets the time of the three cut slides pass; nothing left over from them may switch touches
    // off again.
    advance(1);
    EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
}

TEST_F(ScreensTest, AChildNavigationWhoseViewIsDroppedMidTransitionFinishesSafely)
{
    // A parent screen that empties its view kills the child stack's view
    // while a push slides; the controller lives on and ends its transition.
    window_.setRootViewController(screen("root"));
    ViewController* root = window_.rootViewController();
    auto* nav = static_cast<NavigationController*>(
        root->addChildViewController(std::make_unique<NavigationController>(screen("a"))));
    // The child stack is placed in the root's view and its appearance is begun and ended by hand,
    // so it counts as shown when the push starts.
    nav->placeViewIn(*root->view());
    nav->beginAppearanceTransition(true, false);
    nav->endAppearanceTransition();
    nav->pushViewController(screen("b"), true);
    nav->view()->removeFromSuperview();  // the returned view dies here
    // Runs well past the push without its view. The stack must keep both screens, and touches must
    // come back.
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
}

TEST_F(ScreensTest, MotionGoesToTheTopScreen)
{
    class Shaken : public ViewController {
    public:
        int shakes = 0;
        // Adds one for a shake and zero for other motions, so the count shows how many shakes
        // arrived.
        void motionEnded(MotionType m) override { shakes += m == MotionType::Shake; }
    };
    auto nav = std::make_unique<NavigationController>(std::make_unique<ViewController>());
    NavigationController* n = nav.get();
    window_.setRootViewController(std::move(nav));
    auto s = std::make_unique<Shaken>();
    // Ownership moves to the stack with the push, so the test keeps a plain pointer for reading
    // the count.
    Shaken* raw = s.get();
    n->pushViewController(std::move(s), false);
    // The shake enters at the window and must travel through the navigation controller to its top
    // screen.
    TouchDriver(window_).shake();
    EXPECT_EQ(raw->shakes, 1);
}

// --- alerts ---

class AlertsTest : public ScreensTest {
protected:
    // The tests present through the shared presenter and look for the alert in this window, so it
    // is made the key window first.
    AlertsTest() { window_.makeKeyAndVisible(); }
};

// One table row: the buttons an alert is asked for and the titles expected in index order. The
// cancel index is -1 when there is no cancel button.
struct NumberingRow {
    const char* name;
    AlertSpec::Style style;
    const char* cancel;
    const char* destructive;
    QStringList others;
    QStringList expected;
    int cancelIndex;
};

class AlertNumberingTest : public AlertsTest, public ::testing::WithParamInterface<NumberingRow> {};

// Checks the numbering from both sides: the view's titles and cancel index, and the index the
// handler receives after a tap.
TEST_P(AlertNumberingTest, ButtonsCarryThePhonesIndices)
{
    const auto& row = GetParam();
    AlertSpec request;
    request.style = row.style;
    request.title = QStringLiteral("温馨提示");
    request.cancelButton = QString::fromUtf8(row.cancel);
    request.destructiveButton = QString::fromUtf8(row.destructive);
    request.otherButtons = row.others;
    // Starts at -1, which is no button's index, so a handler that never ran cannot pass for a tap.
    int tapped = -1;
    AlertPresenter::shared().present(request, [&](int i) { tapped = i; });
    AlertView* a = window_.topAlert();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->buttonTitles(), row.expected);
    EXPECT_EQ(a->cancelButtonIndex(), row.cancelIndex);
    for (int i = 0; i < row.expected.size(); ++i)
        EXPECT_EQ(a->buttonAt(i)->currentTitle(), row.expected[i]);
    // A real tap on the last button, through the window.
    const int last = static_cast<int>(row.expected.size()) - 1;
    TouchDriver(window_).tap(*a->buttonAt(last));
    EXPECT_EQ(tapped, last);
    // Answering an alert must also take it off the window.
    EXPECT_EQ(window_.topAlert(), nullptr);
}

// An alert puts cancel first, while a sheet puts it last and the destructive button first. In the
// last row, 删除 is 0, 保存 is 1 and 取消 is 2.
INSTANTIATE_TEST_SUITE_P(
    Table, AlertNumberingTest,
    ::testing::Values(
        NumberingRow{"alert_cancel_first", AlertSpec::Style::Alert, "取消", "", {QStringLiteral("确定")},
                     {QStringLiteral("取消"), QStringLiteral("确定")}, 0},
        NumberingRow{"alert_no_cancel", AlertSpec::Style::Alert, "", "", {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")},
                     {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}, -1},
        NumberingRow{"sheet_cancel_last", AlertSpec::Style::ActionSheet, "取消", "", {QStringLiteral("拍照"), QStringLiteral("相册")},
                     {QStringLiteral("拍照"), QStringLiteral("相册"), QStringLiteral("取消")}, 2},
        NumberingRow{"sheet_destructive_first", AlertSpec::Style::ActionSheet, "取消", "删除", {QStringLiteral("保存")},
                     {QStringLiteral("删除"), QStringLiteral("保存"), QStringLiteral("取消")}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlertsTest, AlertsStackAboveScreensAndDismissWithoutReporting)
{
    window_.setRootViewController(screen("root"));
    AlertSpec request;
    request.message = QStringLiteral("一");
    request.cancelButton = QStringLiteral("好");
    // The handlers add 1 and 10, so the sum tells which of them ran: 10 at the end means the
    // second ran once and the first not at all.
    int taps = 0;
    const int first = AlertPresenter::shared().present(request, [&](int) { ++taps; });
    request.message = QStringLiteral("二");
    AlertPresenter::shared().present(request, [&](int) { taps += 10; });
    ASSERT_EQ(window_.alerts().size(), 2u);
    EXPECT_EQ(window_.topAlert()->request().message, QStringLiteral("二"));
    // The last subview lies in front, so the newest alert must be there.
    EXPECT_EQ(window_.subviewAt(window_.subviewCount() - 1), window_.topAlert());
    // Takes away the lower alert by the number that present returned; its handler must stay
    // silent.
    AlertPresenter::shared().dismiss(first);
    EXPECT_EQ(window_.alerts().size(), 1u);
    // The alert has a single button, so index 5 is refused and the alert stays for the next tap.
    EXPECT_FALSE(window_.topAlert()->tapButton(5));
    EXPECT_TRUE(window_.topAlert()->tapButton(0));
    EXPECT_EQ(taps, 10);
    // Touches under an alert never reach the screen below.
    AlertPresenter::shared().present(request, [](int) {});
    EXPECT_NE(window_.hitTest(QPointF(5, 5)), window_.rootViewController()->view());
}

TEST_F(AlertsTest, AHandlerMayPresentTheNextAlert)
{
    AlertSpec request;
    request.otherButtons = {QStringLiteral("下一步")};
    int second = 0;
    // The handler presents from inside the first alert's tap, so the new alert must survive the
    // removal of the old one.
    AlertPresenter::shared().present(request, [&](int) {
        // Stores the index plus one: button 0 would otherwise leave the same 0 the variable starts
        // with.
        AlertPresenter::shared().present(request, [&](int i) { second = i + 1; });
    });
    EXPECT_TRUE(window_.topAlert()->tapButton(0));
    ASSERT_NE(window_.topAlert(), nullptr);
    EXPECT_TRUE(window_.topAlert()->tapButton(0));
    EXPECT_EQ(second, 1);
}

}  // namespace
