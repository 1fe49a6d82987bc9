#include "kit/core/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using kit::core::ManualClockScope;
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

}  // namespace
