/*
 * Checks running a callback at once or after a delay, with the fixture's advance() moving the
 * clock. The one-argument form runs inside the call; the form with a delay queues on the main run
 * loop and returns a handle that can cancel it.
 */
#include "tests/kit/ui/UiFixture.h"

#include "QMXLibrary/Additions/NSObjectBlock.h"

namespace {

class NSObjectBlockTest : public UiTest {};

TEST_F(NSObjectBlockTest, DelayedCallbackRunsOnceOnTheClock)
{
    int runs = 0;
    NSObjectBlock::perform([&] { ++runs; }, 0.35);
    EXPECT_EQ(runs, 0);
    advance(0.34);
    EXPECT_EQ(runs, 0);
    // The clock is now at 0.36, just past the 0.35 asked for.
    advance(0.02);
    EXPECT_EQ(runs, 1);
    advance(5);
    EXPECT_EQ(runs, 1);
}

TEST_F(NSObjectBlockTest, NoDelayStillWaitsForTheNextPass)
{
    int runs = 0;
    NSObjectBlock::perform([&] { ++runs; }, 0);
    // A negative delay behaves like zero: queued, not run inside the call.
    NSObjectBlock::perform([&] { ++runs; }, -1);
    EXPECT_EQ(runs, 0);
    advance(0);
    EXPECT_EQ(runs, 2);
}

TEST_F(NSObjectBlockTest, CancelledBeforeItsTimeNeverRuns)
{
    int runs = 0;
    const auto task = NSObjectBlock::perform([&] { ++runs; }, 1);
    kit::core::RunLoop::main().cancel(task);
    advance(2);
    EXPECT_EQ(runs, 0);
}

TEST_F(NSObjectBlockTest, PerformRunsAtOnceAndToleratesNone)
{
    int runs = 0;
    NSObjectBlock::perform([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    // An empty function would throw if called, so both forms have to skip it.
    NSObjectBlock::perform(std::function<void()>());
    NSObjectBlock::perform(std::function<void()>(), 0.1);
    advance(1);
    EXPECT_EQ(runs, 1);
}

}  // namespace
