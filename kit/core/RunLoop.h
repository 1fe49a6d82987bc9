#pragma once

#include "kit/core/Clock.h"
#include "kit/core/WeakPtr.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kit::core {

// The main thread's loop. Work is posted or delayed here and runs on the main
// thread, in time order, on the loop's clock. With a real clock it turns with
// Qt's event loop; with a ManualClock it runs only as the test advances time
// (or inside runUntil, which then moves time to the next due task).
class RunLoop {
public:
    using TaskId = std::uint64_t;
    // Work someone waits for, or the next beat of a ticker that beats for as
    // long as its owner lives (an advert rotation): waiting for the loop to
    // run dry counts only work. What a beat starts is work again.
    enum class TaskKind { Work, Beat };

    static RunLoop& main();

    Clock& clock();
    // nullptr restores the real clock. Installing a clock drops pending work.
    void setClock(Clock* clock);
    bool isManual() const;

    // Thread-safe: may be called from worker and audio threads.
    TaskId post(std::function<void()> fn);
    TaskId after(double seconds, std::function<void()> fn, TaskKind kind = TaskKind::Work);
    void cancel(TaskId id);

    // Turns the loop (Qt events and due work) until pred() holds or the time-out
    // passes; answers pred(). With a manual clock the time-out is clock time and
    // the clock jumps to the next due task whenever nothing else is ready.
    bool runUntil(const std::function<bool()>& pred, double timeoutSeconds);

    // Ends the application. Qt's quit ends only Qt's own loops: a wait that
    // turns this loop itself (runUntil until its work is done) sees
    // isQuitting() and winds that work up, so that it and the loop under it
    // return. Installing a clock clears it.
    void quit();
    bool isQuitting() const;

    // Runs every task whose time has come.
    void runDue();
    std::size_t pendingCount() const;
    // Pending tasks that are not beats.
    std::size_t pendingWorkCount() const;
    // Time of the earliest pending task, or a negative value when none.
    double nextDueTime() const;
    void clear();

    void advanceManualClock(ManualClock& clock, double target);

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// A repeating or one-shot timer on the main run loop. Destroying it (also from
// inside its own callback) cancels it. A beat timer's ticks are not pending
// work (RunLoop::TaskKind).
class Timer {
public:
    Timer(double interval, bool repeats, std::function<void()> fn,
          RunLoop::TaskKind kind = RunLoop::TaskKind::Work);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void invalidate();
    bool isValid() const;
    double interval() const { return interval_; }

private:
    void schedule();
    void fire();
    double interval_;
    bool repeats_;
    RunLoop::TaskKind kind_;
    std::function<void()> fn_;
    RunLoop::TaskId task_ = 0;
    bool valid_ = true;
    WeakPtrFactory<Timer> weakFactory_{this};
};

}  // namespace kit::core
