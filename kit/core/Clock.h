#pragma once

#include <atomic>

namespace kit::core {

// Wall time in seconds since 1970-01-01 UTC. Everything in the system that
// waits (timers, delays, time-outs, animations) reads time from the clock of
// the main run loop, so tests can replace it with a ManualClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

class RealClock final : public Clock {
public:
    double now() const override;
};

// Test time: stands still until the test advances it. advance() runs the main
// run loop's due work in time order, each task seeing the clock at its own time.
class ManualClock final : public Clock {
public:
    // 2025-01-01 00:00:00 UTC unless told otherwise.
    explicit ManualClock(double start = 1735689600.0);
    double now() const override { return now_.load(); }

    void advance(double seconds);
    // Moves time on without running anything.
    void advanceWithoutRunning(double seconds) { now_.store(now_.load() + seconds); }
    void setNow(double t) { now_.store(t); }

private:
    friend class RunLoop;
    // Read by worker and audio threads that schedule work.
    std::atomic<double> now_;
};

}  // namespace kit::core
