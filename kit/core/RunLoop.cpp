/*
 * Keeps callbacks in a map sorted by due time and runs those whose time has come, one by one and
 * outside the lock. after() adds a task and arms a single-shot Qt timer, whose time-out calls
 * runDue() and arms it again for the earliest task left. Under a ManualClock that timer is not
 * armed: advanceManualClock() steps the clock from one due time to the next. runUntil() turns
 * either kind of loop in place until its predicate holds. Timer sits on top and schedules one task
 * per tick.
 */
#include "kit/core/RunLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace kit::core {

namespace {
RealClock& realClock()
{
    static RealClock clock;
    return clock;
}
}  // namespace

struct RunLoop::Impl {
    using Key = std::pair<double, TaskId>;

    struct Task {
        std::function<void()> fn;
        TaskKind kind = TaskKind::Work;
    };

    mutable std::recursive_mutex mutex;
    // Ordered by due time, then id. Ids only grow, so tasks due at the same moment run in the
    // order they were posted: (5.0, 8) before (5.0, 9).
    std::map<Key, Task> tasks;
    std::unordered_map<TaskId, Key> index;
    std::size_t beats = 0;
    // Starts at 1, so Timer's initial task_ of 0 matches no task.
    TaskId nextId = 1;
    // Not owned: an installed clock must live until another replaces it.
    Clock* clock = &realClock();
    // Atomic because armWaker() reads it without the lock.
    std::atomic<bool> manual{false};
    std::atomic<bool> quitting{false};
    int running = 0;

    // Wakes Qt's event loop when work is due (real clock only).
    QPointer<QTimer> waker;

    // Takes the earliest task off the list before its callback runs, so a nested runDue() cannot
    // run it twice and cancel() no longer finds it.
    bool popDue(double now, std::function<void()>& fn)
    {
        std::lock_guard lock(mutex);
        if (tasks.empty() || tasks.begin()->first.first > now)
            return false;
        auto it = tasks.begin();
        fn = std::move(it->second.fn);
        forget(it);
        return true;
    }

    // Under the lock.
    void forget(std::map<Key, Task>::iterator it)
    {
        if (it->second.kind == TaskKind::Beat)
            --beats;
        index.erase(it->first.second);
        tasks.erase(it);
    }

    void armWaker(RunLoop* loop)
    {
        if (manual)
            return;
        auto* app = QCoreApplication::instance();
        if (!app)
            return;
        // A QTimer may only be started from its own thread, so other threads queue the call to the
        // application's.
        if (QThread::currentThread() != app->thread()) {
            QMetaObject::invokeMethod(app, [loop] { loop->d_->armWaker(loop); }, Qt::QueuedConnection);
            return;
        }
        // The application owns the timer. Once that is destroyed the QPointer reads null, and a
        // new timer is made for the next application.
        if (!waker) {
            waker = new QTimer(app);
            waker->setSingleShot(true);
            waker->setTimerType(Qt::PreciseTimer);
            QObject::connect(waker, &QTimer::timeout, app, [loop] {
                loop->runDue();
                loop->d_->armWaker(loop);
            });
        }
        double next = -1;
        {
            std::lock_guard lock(mutex);
            if (!tasks.empty())
                next = tasks.begin()->first.first;
        }
        if (next < 0) {
            waker->stop();
            return;
        }
        double delay = std::max(0.0, next - clock->now());
        // Rounded to the nearest millisecond: 0.0204 s gives 20. Waking early only finds nothing
        // due and arms the timer again; the same covers the cap of 1e9 ms, which keeps the value
        // within an int.
        waker->start(static_cast<int>(std::min(delay * 1000.0 + 0.5, 1.0e9)));
    }
};

RunLoop& RunLoop::main()
{
    static RunLoop loop;
    return loop;
}

RunLoop::RunLoop() : d_(std::make_unique<Impl>()) {}
RunLoop::~RunLoop() = default;

Clock& RunLoop::clock()
{
    std::lock_guard lock(d_->mutex);
    return *d_->clock;
}

void RunLoop::setClock(Clock* clock)
{
    decltype(d_->tasks) dropped;
    {
        std::lock_guard lock(d_->mutex);
        dropped.swap(d_->tasks);
        d_->index.clear();
        d_->beats = 0;
        d_->clock = clock ? clock : &realClock();
        d_->manual = dynamic_cast<ManualClock*>(d_->clock) != nullptr;
        d_->quitting = false;
    }
    // What the dropped work holds goes away outside the lock and off the
    // task list: its destructors may cancel or schedule work themselves.
    dropped.clear();
    // The timer may still be set for dropped work: this stops it, or sets it for what the
    // destructors scheduled.
    if (d_->waker && !d_->manual)
        d_->armWaker(this);
}

bool RunLoop::isManual() const
{
    std::lock_guard lock(d_->mutex);
    return d_->manual;
}

RunLoop::TaskId RunLoop::post(std::function<void()> fn)
{
    return after(0.0, std::move(fn));
}

RunLoop::TaskId RunLoop::after(double seconds, std::function<void()> fn, TaskKind kind)
{
    TaskId id;
    {
        std::lock_guard lock(d_->mutex);
        id = d_->nextId++;
        Impl::Key key{d_->clock->now() + std::max(0.0, seconds), id};
        d_->tasks.emplace(key, Impl::Task{std::move(fn), kind});
        d_->index.emplace(id, key);
        if (kind == TaskKind::Beat)
            ++d_->beats;
    }
    d_->armWaker(this);
    return id;
}

void RunLoop::cancel(TaskId id)
{
    std::function<void()> dropped;  // destroyed after the lock, see setClock
    std::lock_guard lock(d_->mutex);
    auto it = d_->index.find(id);
    if (it == d_->index.end())
        return;
    auto task = d_->tasks.find(it->second);
    if (task == d_->tasks.end()) {
        d_->index.erase(it);
        return;
    }
    dropped = std::move(task->second.fn);
    d_->forget(task);
}

void RunLoop::runDue()
{
    std::function<void()> fn;
    // Work posted while running is due too, but only once its turn comes.
    // The pass ends at the time it began: on a real clock work keeps coming
    // due while it runs (a short repeating timer), and the platform's events
    // must get their turn. A manual clock stands still meanwhile.
    const double now = clock().now();
    while (d_->popDue(now, fn)) {
        fn();
        // Frees the captures now; otherwise popDue() would destroy them under the lock when it
        // assigns the next callback.
        fn = nullptr;
    }
}

std::size_t RunLoop::pendingCount() const
{
    std::lock_guard lock(d_->mutex);
    return d_->tasks.size();
}

std::size_t RunLoop::pendingWorkCount() const
{
    std::lock_guard lock(d_->mutex);
    return d_->tasks.size() - d_->beats;
}

double RunLoop::nextDueTime() const
{
    std::lock_guard lock(d_->mutex);
    return d_->tasks.empty() ? -1.0 : d_->tasks.begin()->first.first;
}

void RunLoop::quit()
{
    d_->quitting = true;
    if (QCoreApplication::instance())
        QCoreApplication::quit();
}

bool RunLoop::isQuitting() const
{
    return d_->quitting.load();
}

void RunLoop::clear()
{
    decltype(d_->tasks) dropped;  // destroyed after the lock, see setClock
    std::lock_guard lock(d_->mutex);
    dropped.swap(d_->tasks);
    d_->index.clear();
    d_->beats = 0;
}

// The clock passed in has to be the installed one, since runDue() reads the time there. Going from
// 0 to 2.0 with tasks at 1.0 and 2.5, it stops at 1.0, runs the first and ends at 2.0. Work the
// first one schedules for 1.5 still runs on the way.
void RunLoop::advanceManualClock(ManualClock& clock, double target)
{
    for (;;) {
        double next = nextDueTime();
        if (next < 0 || next > target)
            break;
        if (next > clock.now_.load())
            clock.now_.store(next);
        runDue();
    }
    if (target > clock.now_.load())
        clock.now_.store(target);
}

// Does not look at isQuitting() itself; a predicate that should end on quit has to ask. Each turn
// tests pred before the deadline, so work due exactly at the deadline still counts.
bool RunLoop::runUntil(const std::function<bool()>& pred, double timeoutSeconds)
{
    auto* app = QCoreApplication::instance();
    const bool onAppThread = app && QThread::currentThread() == app->thread();
    if (isManual()) {
        auto* manual = static_cast<ManualClock*>(&clock());
        const double deadline = manual->now() + timeoutSeconds;
        for (;;) {
            if (onAppThread)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            runDue();
            if (pred())
                return true;
            if (manual->now() >= deadline)
                return false;
            double next = nextDueTime();
            double step = (next < 0 || next > deadline) ? deadline : next;
            advanceManualClock(*manual, step);
        }
    }
    const double deadline = clock().now() + timeoutSeconds;
    for (;;) {
        runDue();
        if (pred())
            return true;
        double now = clock().now();
        if (now >= deadline)
            return false;
        double next = nextDueTime();
        double wait = std::min(deadline - now, 0.01);
        if (next >= 0)
            wait = std::min(wait, std::max(0.0, next - now));
        if (onAppThread) {
            // Sleeps until an event arrives (a reply, a posted task) or the
            // slice ends, so the predicate is checked as soon as it can change.
            QTimer wake;
            wake.setSingleShot(true);
            // At least 1 ms: the cast cuts 0.4 ms to 0, and a zero timer would make the loop spin.
            wake.start(std::max(1, static_cast<int>(wait * 1000.0)));
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(std::max(wait, 0.0005)));
        }
    }
}

// --- Timer ---------------------------------------------------------------

Timer::Timer(double interval, bool repeats, std::function<void()> fn, RunLoop::TaskKind kind)
    : interval_(std::max(interval, 0.0001)), repeats_(repeats), kind_(kind), fn_(std::move(fn))
{
    // The interval is held to at least 0.1 ms. With 0, a repeating timer would be due again at
    // once, and runDue() on a manual clock, which stands still, would never finish.
    schedule();
}

Timer::~Timer()
{
    invalidate();
}

void Timer::schedule()
{
    // The task holds the timer weakly: a destroyed timer's task does nothing.
    task_ = RunLoop::main().after(interval_, [weak = weakFactory_.getWeakPtr()] {
        if (Timer* timer = weak.get())
            timer->fire();
    }, kind_);
}

void Timer::fire()
{
    if (!valid_)
        return;
    // Scheduled before the callback runs, so that invalidate() inside it cancels the coming tick.
    // The interval counts from now: a tick run at 1.03 with interval 1 comes again at 2.03.
    if (repeats_)
        schedule();
    else
        valid_ = false;
    auto fn = fn_;  // the callback may destroy the timer
    fn();
}

void Timer::invalidate()
{
    if (!valid_)
        return;
    valid_ = false;
    RunLoop::main().cancel(task_);
}

bool Timer::isValid() const
{
    return valid_;
}

}  // namespace kit::core
