/*
 * Drives touches through a Window and checks what gesture recognisers, controls and scroll views
 * report. The fixture owns one window with a target view over its upper part; recognisers are
 * attached to that view and log their state each time their action runs, and tests compare the
 * joined log with an expected string. TouchDriver supplies taps, drags and the passing of time,
 * while two tests with nested loops feed or start touches from inside a handler. Order matters
 * throughout: a recogniser returns to Possible once its sequence is over, so its history can be
 * read only from the log.
 */
#include "UiFixture.h"

#include "kit/test/TouchDriver.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/LongPressGestureRecognizer.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/SwipeGestureRecognizer.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/Window.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace kit::ui;
using kit::test::TouchDriver;
using State = GestureRecognizer::State;

namespace {

// Joins the state names with commas and no spaces, so an empty log gives "" and a full pan gives
// "Began,Changed,Ended".
std::string names(const std::vector<State>& states)
{
    std::string s;
    for (State st : states)
        s += std::string(s.empty() ? "" : ",") + GestureRecognizer::stateName(st);
    return s;
}

class GestureTest : public UiTest {
protected:
    // The window is declared before the driver because members are built in declaration order and
    // the driver is given the window.
    GestureTest() : window_(QRectF(0, 0, 320, 568)), touch_(window_)
    {
        // The target ends at y 300. Tests that need a touch or a control out of its recognisers'
        // reach place it lower.
        target_ = window_.addSubview(std::make_unique<View>(QRectF(0, 0, 320, 300)));
    }
    // Hands the recogniser to the target view and returns a raw pointer, valid while that view
    // keeps it. The state is stored inside the action because it is reset soon after, and every
    // attached recogniser writes to the same log.
    template <class G>
    G* attach(std::unique_ptr<G> g)
    {
        G* raw = static_cast<G*>(target_->addGestureRecognizer(std::move(g)));
        raw->addTarget([this](GestureRecognizer& r) { seen_.push_back(r.state()); });
        return raw;
    }
    Window window_;
    TouchDriver touch_;
    View* target_ = nullptr;
    std::vector<State> seen_;
};

TEST_F(GestureTest, TapRecognisesOnLiftAndFailsWhenTheFingerWanders)
{
    attach(std::make_unique<TapGestureRecognizer>());
    touch_.tap(QPointF(50, 50));
    EXPECT_EQ(names(seen_), "Ended");
    seen_.clear();
    // Moving 30 points is too far for a tap, so the lift at the end must report nothing.
    touch_.drag(QPointF(50, 50), QPointF(80, 50));
    EXPECT_EQ(names(seen_), "");
    touch_.tap(QPointF(50, 50));
    EXPECT_EQ(names(seen_), "Ended");  // the failed one was reset for the next touch
}

TEST_F(GestureTest, DoubleTapNeedsTheSecondTapSoon)
{
    auto* tap = attach(std::make_unique<TapGestureRecognizer>());
    tap->setNumberOfTapsRequired(2);
    // The first tap alone reports nothing. Only the second, 0.1 seconds later and 2 points away,
    // produces the single Ended.
    touch_.tap(QPointF(50, 50));
    TouchDriver::wait(0.1);
    touch_.tap(QPointF(52, 50));
    EXPECT_EQ(names(seen_), "Ended");
    seen_.clear();
    touch_.tap(QPointF(50, 50));
    TouchDriver::wait(0.5);  // too slow
    touch_.tap(QPointF(50, 50));
    EXPECT_EQ(names(seen_), "");
    EXPECT_EQ(tap->state(), State::Possible);
}

TEST_F(GestureTest, LongPressBeginsOnTheClockChangesAndEnds)
{
    auto* lp = attach(std::make_unique<LongPressGestureRecognizer>());
    lp->setMinimumPressDuration(1.0);
    lp->setAllowableMovement(100);
    touch_.down(QPointF(50, 50));
    TouchDriver::wait(0.9);
    EXPECT_EQ(names(seen_), "");
    // Together the waits reach the 1.0 second minimum. Began has to come from the clock here, as
    // no touch event arrives between the two checks.
    TouchDriver::wait(0.1);
    EXPECT_EQ(names(seen_), "Began");
    touch_.move(QPointF(60, 50));
    touch_.up(QPointF(60, 50));
    EXPECT_EQ(names(seen_), "Began,Changed,Ended");
    EXPECT_EQ(lp->state(), State::Possible);  // reset after the sequence
}

TEST_F(GestureTest, LongPressFailsWhenMovedTooFarOrLiftedEarly)
{
    auto* lp = attach(std::make_unique<LongPressGestureRecognizer>());
    touch_.down(QPointF(50, 50));
    touch_.move(QPointF(70, 50));  // beyond 10 points
    // Waiting a full second after the 20 point move shows that the failed press does not begin
    // late, even with the finger still down.
    TouchDriver::wait(1);
    touch_.up(QPointF(70, 50));
    touch_.longPress(QPointF(50, 50), 0.2);
    // The press was lifted after 0.2 seconds; a timer left running from it would report during
    // this wait.
    TouchDriver::wait(1);
    EXPECT_EQ(names(seen_), "");
    EXPECT_EQ(lp->state(), State::Possible);
}

TEST_F(GestureTest, PanReportsTranslationAndVelocity)
{
    auto* pan = attach(std::make_unique<PanGestureRecognizer>());
    std::vector<QPointF> translations;
    // This second action runs beside the one added by attach, so translations gains one entry for
    // each state logged.
    pan->addTarget([&](GestureRecognizer&) { translations.push_back(pan->translationInView(target_)); });
    touch_.down(QPointF(100, 100));
    touch_.move(QPointF(105, 100));  // under the hysteresis
    EXPECT_EQ(names(seen_), "");
    TouchDriver::wait(0.1);
    touch_.move(QPointF(120, 100));
    TouchDriver::wait(0.1);
    touch_.move(QPointF(140, 110));
    // Only the last stretch counts: (20, 10) points in 0.1 seconds is (200, 100) per second. The
    // stretch before it ran at 150 across.
    EXPECT_TRUE(Near(pan->velocityInView(target_), QPointF(200, 100), 1e-2));  // clock rounding
    touch_.up(QPointF(140, 110));
    EXPECT_EQ(names(seen_), "Began,Changed,Ended");
    ASSERT_EQ(translations.size(), 3u);
    // Translation is measured from the touch down at x 100, not from where the pan was recognised:
    // 120 - 100 = 20. The 5 points moved under the hysteresis are not lost.
    EXPECT_EQ(translations[0], QPointF(20, 0));
    EXPECT_EQ(translations[1], QPointF(40, 10));
}

TEST_F(GestureTest, PanCancelledWithTheTouch)
{
    attach(std::make_unique<PanGestureRecognizer>());
    touch_.down(QPointF(100, 100));
    // A move of 30 points starts the pan, so the cancelled touch has a running gesture to end, and
    // it must end as Cancelled, not Ended.
    touch_.move(QPointF(130, 100));
    touch_.cancel();
    EXPECT_EQ(names(seen_), "Began,Cancelled");
}

// One drag from (160, 150) to a given point in a given number of seconds. The allowed directions
// are bits that can be combined, as in the row that accepts both up and down.
struct SwipeRow {
    const char* name;
    unsigned allowed;
    QPointF to;
    double duration;
    bool recognised;
};

class SwipeTest : public GestureTest, public ::testing::WithParamInterface<SwipeRow> {};

TEST_P(SwipeTest, RecognisesOnlyQuickMovesInItsDirection)
{
    const auto& row = GetParam();
    auto* s = attach(std::make_unique<SwipeGestureRecognizer>());
    s->setDirection(row.allowed);
    // The distances covered are 100 to the right or left, 30 for the short row, 60 in a whole
    // second for the slow one and 90 upwards.
    touch_.drag(QPointF(160, 150), row.to, row.duration, 5);
    EXPECT_EQ(names(seen_), row.recognised ? "Ended" : "") << row.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SwipeTest,
                         ::testing::Values(SwipeRow{"right", SwipeGestureRecognizer::Right, QPointF(260, 150), 0.2, true},
                                           SwipeRow{"left_not_allowed", SwipeGestureRecognizer::Right, QPointF(60, 150), 0.2, false},
                                           SwipeRow{"too_short", SwipeGestureRecognizer::Right, QPointF(190, 150), 0.2, false},
                                           SwipeRow{"too_slow", SwipeGestureRecognizer::Right, QPointF(220, 150), 1.0, false},
                                           SwipeRow{"up_or_down", SwipeGestureRecognizer::Up | SwipeGestureRecognizer::Down,
                                                    QPointF(160, 60), 0.2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GestureTest, ARecognisedGestureCancelsTheViewsTouches)
{
    class Recorder : public View {
    public:
        using View::View;
        std::string log;
        void touchesBegan(const Touches&) override { log += "b"; }
        void touchesMoved(const Touches&) override { log += "m"; }
        void touchesEnded(const Touches&) override { log += "e"; }
        void touchesCancelled(const Touches&) override { log += "c"; }
    };
    auto* rec = static_cast<Recorder*>(target_->addSubview(std::make_unique<Recorder>(QRectF(0, 0, 200, 200))));
    // The pan sits on the parent of the view that is touched, so a recogniser must see touches
    // that land on subviews.
    attach(std::make_unique<PanGestureRecognizer>());
    touch_.down(QPointF(50, 50));
    touch_.move(QPointF(52, 50));
    touch_.move(QPointF(80, 50));
    touch_.up(QPointF(80, 50));
    // The 2 point move still reaches the view. The next one, 30 points from the start, begins the
    // pan, so the view gets a cancel in its place and hears nothing of the lift.
    EXPECT_EQ(rec->log, "bmc");
}

TEST_F(GestureTest, IgnoringInteractionDropsNewTouches)
{
    attach(std::make_unique<TapGestureRecognizer>());
    Application::shared().beginIgnoringInteractionEvents();
    // Calls are counted: after two begins, one end still leaves touches ignored.
    Application::shared().beginIgnoringInteractionEvents();
    touch_.tap(QPointF(50, 50));
    Application::shared().endIgnoringInteractionEvents();
    touch_.tap(QPointF(50, 50));
    EXPECT_EQ(names(seen_), "");
    Application::shared().endIgnoringInteractionEvents();
    // If the count fell to -1, the next begin would only bring it back to zero and ignore nothing.
    // The count lives in the shared application, so it also has to be balanced when the test ends.
    Application::shared().endIgnoringInteractionEvents();  // never below zero
    touch_.tap(QPointF(50, 50));
    EXPECT_EQ(names(seen_), "Ended");
}

TEST_F(GestureTest, ARecogniserThatDestroysItsViewInItsActionIsSafe)
{
    auto doomed = std::make_unique<View>(QRectF(0, 0, 100, 100));
    auto* tap = static_cast<TapGestureRecognizer*>(doomed->addGestureRecognizer(std::make_unique<TapGestureRecognizer>()));
    View* raw = window_.addSubview(std::move(doomed));
    // The returned owner is dropped at once, which destroys the view and the recogniser while that
    // recogniser's action is still running. Neither raw nor tap may be used after the tap.
    tap->addTarget([raw](GestureRecognizer&) { raw->removeFromSuperview(); });
    touch_.tap(QPointF(50, 50));
    // Tag 0 is the default and the search begins at the window, so the window finds itself. The
    // one remaining subview is the fixture's target.
    EXPECT_EQ(window_.viewWithTag(0), &window_);
    EXPECT_EQ(window_.subviewCount(), 1u);
}

TEST_F(GestureTest, ARecogniserFinishedWhileAnotherFingerIsDownIsReadyForTheNextGesture)
{
    attach(std::make_unique<SwipeGestureRecognizer>());
    touch_.down(QPointF(50, 50), 1);
    touch_.down(QPointF(50, 400), 2);  // outside the swipe's view
    touch_.wait(0.05);
    touch_.move(QPointF(150, 50), 1);
    // The swipe ends while finger 2 is still down. Its reset must not be lost because of that,
    // which the second swipe below proves.
    EXPECT_EQ(names(seen_), "Ended");
    touch_.up(QPointF(150, 50), 1);
    touch_.up(QPointF(50, 400), 2);
    seen_.clear();
    touch_.drag(QPointF(50, 50), QPointF(150, 50), 0.2, 4);
    EXPECT_EQ(names(seen_), "Ended");
}

// A touch's handler turns a nested loop (an exec-style dialog) in which more
// events of the same finger arrive: a touch that began anew is one of its
// own, the events of the touch still down reach it, a second beginning of a
// finger that is down is refused; the record being delivered stays alive.
TEST_F(GestureTest, TouchesOfTheSameFingerFromANestedLoopAreSafe)
{
    using P = TouchPhase;
    struct Event {
        P phase;
        QPointF at;
    };
    class NestingView : public View {
    public:
        using View::View;
        std::string log;
        std::function<void()> nestedOnBegan, nestedOnEnded;
        void touchesBegan(const Touches& t) override { note("b", t, nestedOnBegan); }
        void touchesMoved(const Touches&) override { log += "m"; }
        void touchesEnded(const Touches& t) override { note("e", t, nestedOnEnded); }
        void touchesCancelled(const Touches&) override { log += "c"; }

    private:
        // Logs the event, then runs the hook at most once. The exchange empties the hook before
        // calling it, so nested events that reach the same handler do not start the loop again.
        // The capital letter added afterwards shows the phase of the touch as it stands after the
        // loop.
        void note(const char* what, const Touches& t, std::function<void()>& nested)
        {
            log += what;
            if (auto loop = std::exchange(nested, nullptr)) {
                loop();
                // The touch this handler was given, read after the loop.
                log += t.front()->phase == P::Ended ? "E" : "B";
            }
        }
    };
    // In the first case the outer touch still reads Ended after the new tap, hence the final E. In
    // the second the nested lift changes the touch already held, so its phase also reads E, and
    // the later outer end is dropped. In the third the repeated beginning adds nothing to the log.
    const struct {
        const char* name;
        bool inEnded;  // the nested loop runs in the end's handler, else in the beginning's
        std::vector<Event> nested;
        std::string log;
    } cases[] = {
        {"the finger taps again while the end is handled", true,
         {{P::Began, {60, 60}}, {P::Ended, {60, 60}}}, "bebeE"},
        {"the finger moves and lifts while the beginning is handled", false,
         {{P::Moved, {55, 50}}, {P::Ended, {55, 50}}}, "bmeE"},
        {"the finger that is down begins again", false, {{P::Began, {70, 70}}}, "bBe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* v = static_cast<NestingView*>(target_->addSubview(std::make_unique<NestingView>(QRectF(0, 0, 200, 200))));
        // The loop sends to the same finger and window as the outer call, so these events arrive
        // before the outer delivery has returned.
        std::function<void()> loop = [&] {
            for (const Event& e : c.nested)
                window_.sendTouch(1, e.phase, e.at);
        };
        (c.inEnded ? v->nestedOnEnded : v->nestedOnBegan) = loop;
        window_.sendTouch(1, P::Began, QPointF(50, 50));
        window_.sendTouch(1, P::Ended, QPointF(50, 50));
        EXPECT_EQ(v->log, c.log);
        EXPECT_EQ(window_.activeTouchCount(), 0u);
        // The finger works as before afterwards.
        v->log.clear();
        window_.sendTouch(1, P::Began, QPointF(50, 50));
        window_.sendTouch(1, P::Ended, QPointF(50, 50));
        EXPECT_EQ(v->log, "be");
        // Each case uses a new view, and removing the old one destroys it together with its hook,
        // which refers to this case's locals.
        v->removeFromSuperview();
    }
}

// --- controls and scrolling ---

TEST_F(GestureTest, ButtonSendsTouchUpInsideOnlyWhenLiftedOverIt)
{
    auto* b = static_cast<Button*>(window_.addSubview(std::make_unique<Button>(QRectF(20, 400, 100, 44))));
    std::vector<std::string> events;
    auto down = b->addTarget(ControlEvent::TouchDown, [&](Control&) { events.push_back("down"); });
    // Reading the highlight inside the handler checks the order of events: "up" rather than
    // "up-hl" means the button dropped its highlight before sending the action.
    auto up = b->addTarget(ControlEvent::TouchUpInside, [&](Control& c) { events.push_back(c.isHighlighted() ? "up-hl" : "up"); });
    auto outside = b->addTarget(ControlEvent::TouchUpOutside, [&](Control&) { events.push_back("outside"); });
    touch_.tap(QPointF(50, 420));
    // The drag starts on the button and lifts at (300, 200), well off it, so the touch ends as
    // outside.
    touch_.drag(QPointF(50, 420), QPointF(300, 200), 0.2, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "down", "outside"}));
    b->setEnabled(false);
    events.clear();
    touch_.tap(QPointF(50, 420));
    EXPECT_TRUE(events.empty());
}

TEST_F(GestureTest, AButtonsTapWinsOverASingleTapAroundItButNotOverOtherGestures)
{
    attach(std::make_unique<TapGestureRecognizer>());
    auto* b = static_cast<Button*>(target_->addSubview(std::make_unique<Button>(QRectF(20, 20, 100, 44))));
    int taps = 0;
    auto target = b->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    touch_.tap(QPointF(50, 40));
    EXPECT_EQ(taps, 1);
    // The recogniser on the surrounding view must stay silent here, otherwise one tap would act
    // twice.
    EXPECT_EQ(names(seen_), "");
    touch_.tap(QPointF(200, 200));  // outside the button the recogniser works
    EXPECT_EQ(names(seen_), "Ended");
    seen_.clear();
    auto* pan = attach(std::make_unique<PanGestureRecognizer>());
    touch_.drag(QPointF(50, 40), QPointF(100, 40), 0.2, 4);
    EXPECT_EQ(pan->state(), State::Possible);
    // Four steps of 12.5 points each: the first is enough for Began, the other three are Changed,
    // and the lift is Ended. The tap recogniser shares this log and adds nothing.
    EXPECT_EQ(names(seen_), "Began,Changed,Changed,Changed,Ended");
    EXPECT_EQ(taps, 1);  // the pan cancelled the button's touches
}

TEST_F(GestureTest, QuickTapsAtOnePlaceCountUp)
{
    auto* b = static_cast<Button*>(target_->addSubview(std::make_unique<Button>(QRectF(20, 20, 200, 44))));
    int repeats = 0;
    const auto target = b->addTarget(ControlEvent::TouchDownRepeat, [&](Control&) { ++repeats; });
    touch_.tap(QPointF(50, 40));
    touch_.tap(QPointF(55, 40));  // soon and near: a second tap
    EXPECT_EQ(repeats, 1);
    TouchDriver::wait(Touch::kMultiTapInterval + 0.01);
    touch_.tap(QPointF(55, 40));  // too late: a first tap again
    // The button spans x 20 to 220, so this tap stays on it only while kMultiTapDistance is below
    // 164. A miss would leave the count unchanged without testing the distance.
    touch_.tap(QPointF(55 + Touch::kMultiTapDistance + 1, 40));  // too far
    EXPECT_EQ(repeats, 1);
}

TEST_F(GestureTest, DraggingAScrollViewCancelsTheButtonUnderTheFinger)
{
    auto* scroll = static_cast<ScrollView*>(window_.addSubview(std::make_unique<ScrollView>(QRectF(0, 300, 320, 268))));
    scroll->setContentSize(QSizeF(320, 1000));
    auto* b = static_cast<Button*>(scroll->addSubview(std::make_unique<Button>(QRectF(0, 0, 320, 44))));
    std::vector<std::string> events;
    auto target = b->addTarget(ControlEvent::AllEvents, [&](Control&) { events.push_back(b->isTracking() ? "t" : "n"); });
    std::vector<QPointF> offsets;
    auto sub = scroll->observeContentOffset([&](ScrollView& s) { offsets.push_back(s.contentOffset()); });
    // The last argument keeps the finger down, so the dragging state can be checked before the
    // lift.
    touch_.drag(QPointF(100, 320), QPointF(100, 220), 0.2, 4, false);
    EXPECT_TRUE(scroll->isDragging());
    // The finger rises from y 320 to 220 and the offset grows by the full 100, including the part
    // needed to recognise the drag.
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 100));
    touch_.up(QPointF(100, 220));
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_FALSE(b->isHighlighted());
    // Only the first and last events are fixed: tracking at touch down, no longer tracking at the
    // cancel. Others may come between them.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front(), "t");  // touch down
    EXPECT_EQ(events.back(), "n");   // cancel
    EXPECT_FALSE(offsets.empty());
}

TEST_F(GestureTest, ScrollViewGoesPastTheTopWhileDraggedAndSpringsBack)
{
    auto* scroll = static_cast<ScrollView*>(window_.addSubview(std::make_unique<ScrollView>(QRectF(0, 300, 320, 268))));
    scroll->setContentSize(QSizeF(320, 1000));
    double lowest = 0;
    auto sub = scroll->observeContentOffset([&](ScrollView& s) { lowest = std::min(lowest, s.contentOffset().y()); });
    touch_.drag(QPointF(100, 320), QPointF(100, 400), 0.2, 4);
    // The finger moves down by 80 and the offset follows it one for one past the top, with no
    // damping.
    EXPECT_DOUBLE_EQ(lowest, -80);
    EXPECT_TRUE(scroll->isScrollAnimating());
    TouchDriver::wait(0.5);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
    sub.reset();
    scroll->setContentOffset(QPointF(0, -5));  // observer gone: nothing recorded
    EXPECT_DOUBLE_EQ(lowest, -80);
}

TEST_F(GestureTest, ShakeGoesToTheWindowWhenNothingElseTakesIt)
{
    class ShakeWindow : public Window {
    public:
        using Window::Window;
        int shakes = 0;
        void motionEnded(MotionType m) override { shakes += m == MotionType::Shake; }
    };
    ShakeWindow w(QRectF(0, 0, 320, 568));
    // The driver is made for this local window rather than the fixture's, and the window has no
    // subviews that could take the shake first.
    TouchDriver(w).shake();
    EXPECT_EQ(w.shakes, 1);
}

}  // namespace

namespace {

TEST_F(GestureTest, ATapWhileAnotherTapsActionWaitsInANestedLoopIsItsOwn)
{
    // A button whose action waits for an answer in a nested loop (a modal
    // prompt): the finger that tapped it is lifted, the next taps land on
    // the prompt's buttons while the action has not yet returned.
    auto* open = static_cast<Button*>(window_.addSubview(std::make_unique<Button>(QRectF(20, 320, 100, 44))));
    auto* key = static_cast<Button*>(window_.addSubview(std::make_unique<Button>(QRectF(20, 400, 100, 44))));
    std::vector<std::string> events;
    auto keyTaps = key->addTarget(ControlEvent::TouchUpInside, [&](Control&) { events.push_back("key"); });
    auto opened = open->addTarget(ControlEvent::TouchUpInside, [&](Control&) {
        events.push_back("open");
        // These taps run inside the action of the first button, through the same driver whose
        // outer tap has not returned. Each must be a touch of its own, so key fires twice before
        // "answered".
        touch_.tap(QPointF(50, 420));
        touch_.tap(QPointF(60, 420));
        events.push_back("answered");
    });
    touch_.tap(QPointF(50, 340));
    EXPECT_EQ(events, (std::vector<std::string>{"open", "key", "key", "answered"}));
    // No touch may stay registered after the nesting. The plain tap that follows checks that the
    // finger still works.
    EXPECT_EQ(window_.activeTouchCount(), 0u);
    events.clear();
    touch_.tap(QPointF(50, 420));
    EXPECT_EQ(events, std::vector<std::string>{"key"});
}

}  // namespace
