/*
 * Lets a worker run work on the main thread and wait for it. The worker posts to the main run
 * loop, sets g_pending and blocks on a future; runMainUntil turns the loop on the other side, so
 * without a turning loop the worker stays blocked.
 */
#include "ZozurEvoLib/QWVCallDelegate.h"

#include "kit/core/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <future>
#include <memory>
#include <thread>

namespace {

// Starts as the thread that initializes this variable, until adoptCurrentThreadAsMain replaces it.
std::atomic<std::thread::id> g_main{std::this_thread::get_id()};

// Wakes the main thread when work is handed over: on the manual clock its
// run loop has no waker of its own.
std::mutex g_wakeMutex;
std::condition_variable g_wake;
// Remembers a wake sent while the main thread is not yet waiting; a bare notify would be lost.
bool g_pending = false;

std::mutex g_timeMutex;
std::function<bool()> g_waitingForTime;

bool workerWaitsForTime()
{
    std::function<bool()> waiting;
    {
        std::lock_guard lock(g_timeMutex);
        // Copied so that the callback runs without the lock held.
        waiting = g_waitingForTime;
    }
    return waiting && waiting();
}

void wakeMain()
{
    {
        std::lock_guard lock(g_wakeMutex);
        g_pending = true;
    }
    g_wake.notify_all();
}

}  // namespace

void QWVCallDelegate::adoptCurrentThreadAsMain()
{
    g_main.store(std::this_thread::get_id());
}

void QWVCallDelegate::performOnMainAndWait(const std::function<void()>& work)
{
    if (!work)
        return;
    if (std::this_thread::get_id() == g_main.load()) {
        work();
        return;
    }
    // Shared because std::function needs a copyable closure and a promise can only be moved.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    kit::core::RunLoop::main().post([work, done] {
        work();
        done->set_value();
    });
    wakeMain();
    finished.wait();
}

void QWVCallDelegate::runMainUntil(const std::function<bool()>& waited, const std::function<void()>& onQuit)
{
    auto& loop = kit::core::RunLoop::main();
    const std::function<bool()> done = [&] {
        // Runs before the test, so work ended by onQuit is seen as done in the same pass.
        if (onQuit && loop.isQuitting())
            onQuit();
        return waited();
    };
    while (!done()) {
        if (!loop.isManual()) {
            loop.runUntil(done, 1.0e9);
            continue;
        }
        // Test time stands still while a worker runs: serve what is due now.
        loop.runUntil(done, 0);
        if (done())
            break;
        if (const double next = loop.nextDueTime(); next >= 0 && workerWaitsForTime()) {
            // With the next timer due at 5.0 and the clock at 3.5, the loop runs for 1.5; an
            // overdue timer gives 0.
            loop.runUntil(done, std::max(0.0, next - loop.clock().now()));
            continue;
        }
        std::unique_lock lock(g_wakeMutex);
        // The limit of 1 ms matters because the awaited condition can become true without any
        // hand-over to signal it.
        g_wake.wait_for(lock, std::chrono::milliseconds(1), [] { return g_pending; });
        g_pending = false;
    }
}

void QWVCallDelegate::setTimeMovesWhile(std::function<bool()> waitingForTime)
{
    std::lock_guard lock(g_timeMutex);
    g_waitingForTime = std::move(waitingForTime);
}
