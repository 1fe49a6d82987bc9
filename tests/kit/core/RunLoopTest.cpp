#include "kit/core/RunLoop.h"
#include "kit/test/ManualClockScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using kit::test::ManualClockScope;
using kit::core::RunLoop;
using kit::core::Timer;

namespace {

class RunLoopTest : public ::testing::Test {
protected:
    ManualClockScope time;
};

TEST_F(RunLoopTest, DelayedCallsRunInTimeOrderAsTimeAdvances)
{
    std::vector<int> order;
    RunLoop::main().after(2.0, [&] { order.push_back(2); });
    RunLoop::main().after(1.0, [&] { order.push_back(1); });
    RunLoop::main().post([&] { order.push_back(0); });
    time.advance(0.5);
    EXPECT_EQ(order, (std::vector<int>{0}));
    time.advance(2.0);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(RunLoopTest, EachTaskSeesTheClockAtItsOwnTime)
{
    const double start = time.clock().now();
    double seen = 0;
    RunLoop::main().after(1.25, [&] { seen = RunLoop::main().clock().now(); });
    time.advance(10);
    EXPECT_DOUBLE_EQ(seen - start, 1.25);
    EXPECT_DOUBLE_EQ(time.clock().now() - start, 10);
}

TEST_F(RunLoopTest, CancelledTaskNeverRuns)
{
    bool ran = false;
    auto id = RunLoop::main().after(1.0, [&] { ran = true; });
    RunLoop::main().cancel(id);
    time.advance(5);
    EXPECT_FALSE(ran);
}

TEST_F(RunLoopTest, WorkScheduledByATaskRunsWithinTheSameAdvanceWhenDue)
{
    std::vector<double> times;
    RunLoop::main().after(1.0, [&] {
        times.push_back(1);
        RunLoop::main().after(1.0, [&] { times.push_back(2); });
    });
    time.advance(2.0);
    EXPECT_EQ(times, (std::vector<double>{1, 2}));
}

TEST_F(RunLoopTest, RepeatingTimerFiresEveryIntervalUntilDestroyed)
{
    int ticks = 0;
    auto timer = std::make_unique<Timer>(0.1, true, [&] { ++ticks; });
    time.advance(0.35);
    EXPECT_EQ(ticks, 3);
    timer.reset();
    time.advance(1.0);
    EXPECT_EQ(ticks, 3);
}

TEST_F(RunLoopTest, TimerMayDestroyItselfFromItsCallback)
{
    int ticks = 0;
    std::unique_ptr<Timer> timer;
    timer = std::make_unique<Timer>(1.0, true, [&] {
        ++ticks;
        timer.reset();
    });
    time.advance(5);
    EXPECT_EQ(ticks, 1);
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndIsThenInvalid)
{
    int ticks = 0;
    Timer timer(1.0, false, [&] { ++ticks; });
    EXPECT_TRUE(timer.isValid());
    time.advance(3);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.isValid());
}

TEST_F(RunLoopTest, RunUntilJumpsToDueWorkOnTheManualClock)
{
    bool done = false;
    RunLoop::main().after(3.0, [&] { done = true; });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, 10));
}

TEST_F(RunLoopTest, RunUntilGivesUpAtTheTimeOut)
{
    const double start = time.clock().now();
    bool done = false;
    RunLoop::main().after(30.0, [&] { done = true; });
    EXPECT_FALSE(RunLoop::main().runUntil([&] { return done; }, 10));
    EXPECT_DOUBLE_EQ(time.clock().now() - start, 10);
    EXPECT_FALSE(done);
}

TEST_F(RunLoopTest, ABeatTimersTicksAreNoPendingWorkButWhatATickStartsIs)
{
    RunLoop& loop = RunLoop::main();
    int beats = 0;
    bool started = false;
    auto ticker = std::make_unique<Timer>(5.0, true, [&] {
        ++beats;
        loop.after(0.5, [&] { started = true; });
    }, RunLoop::TaskKind::Beat);
    Timer work(1.0, false, [] {});
    EXPECT_EQ(loop.pendingCount(), 2u);
    EXPECT_EQ(loop.pendingWorkCount(), 1u);
    // Waiting for the work to drain stops before the first beat.
    EXPECT_TRUE(loop.runUntil([&] { return loop.pendingWorkCount() == 0; }, 60));
    EXPECT_EQ(beats, 0);
    time.advance(4);  // to the first beat
    EXPECT_EQ(beats, 1);
    EXPECT_FALSE(started);
    EXPECT_EQ(loop.pendingWorkCount(), 1u);  // the tick's own work
    EXPECT_TRUE(loop.runUntil([&] { return loop.pendingWorkCount() == 0; }, 60));
    EXPECT_TRUE(started);
    EXPECT_EQ(beats, 1);
    ticker.reset();
    EXPECT_EQ(loop.pendingCount(), 0u);
    EXPECT_EQ(loop.pendingWorkCount(), 0u);
    // Cleared beats leave no count behind.
    const RunLoop::TaskId beat = loop.after(1.0, [] {}, RunLoop::TaskKind::Beat);
    loop.cancel(beat);
    loop.after(1.0, [] {}, RunLoop::TaskKind::Beat);
    loop.clear();
    loop.post([] {});
    EXPECT_EQ(loop.pendingWorkCount(), 1u);
}

}  // namespace

namespace {

// Cancels another task when it goes away, as an object owning a Timer does.
struct CancelsOnDestruction {
    RunLoop::TaskId other = 0;
    ~CancelsOnDestruction() { RunLoop::main().cancel(other); }
};

// Schedules more work when it goes away, as an object posting a last notice does.
struct PostsOnDestruction {
    int* ran = nullptr;
    ~PostsOnDestruction()
    {
        int* counter = ran;
        RunLoop::main().post([counter] { ++*counter; });
    }
};

TEST_F(RunLoopTest, DroppedWorkMayCancelOrScheduleWorkWhileItGoesAway)
{
    // Dropping pending work destroys what the tasks hold; that may reach the
    // loop again and must find it whole.
    for (int round = 0; round < 2; ++round) {
        std::vector<RunLoop::TaskId> ids;
        for (int i = 0; i < 16; ++i) {
            auto holder = std::make_shared<CancelsOnDestruction>();
            ids.push_back(RunLoop::main().after(1.0 + i, [holder] {}));
            if (i > 0)
                holder->other = ids[static_cast<std::size_t>(i - 1)];
        }
        if (round == 0)
            RunLoop::main().clear();
        else
            RunLoop::main().setClock(&time.clock());
        EXPECT_EQ(RunLoop::main().pendingCount(), 0u);
    }

    int ran = 0;
    auto poster = std::make_shared<PostsOnDestruction>();
    poster->ran = &ran;
    RunLoop::TaskId id = RunLoop::main().after(5.0, [poster] {});
    poster.reset();
    RunLoop::main().cancel(id);
    time.advance(1);
    EXPECT_EQ(ran, 1);
}

}  // namespace

namespace {

// A real-time stand-in that moves on by a millisecond whenever it is read,
// as a busy main thread sees the wall clock move.
class TickingClock final : public kit::core::Clock {
public:
    double now() const override { return t_ += 0.001; }

private:
    mutable double t_ = 1735689600.0;
};

TEST(RunLoopRealTimeTest, OnePassRunsOnlyWhatWasDueWhenItBegan)
{
    TickingClock ticking;
    RunLoop::main().setClock(&ticking);
    int fired = 0;
    {
        // Each firing is due again before the pass ends; the pass must still
        // end, so the platform's events get their turn. (The timer stops
        // itself after 1000 firings so a failing loop ends.)
        std::unique_ptr<Timer> timer;
        timer = std::make_unique<Timer>(0.0001, true, [&] {
            if (++fired >= 1000)
                timer->invalidate();
        });
        RunLoop::main().runDue();
        EXPECT_EQ(fired, 1);
        RunLoop::main().runDue();
        EXPECT_EQ(fired, 2);
    }
    RunLoop::main().setClock(nullptr);
}

}  // namespace
