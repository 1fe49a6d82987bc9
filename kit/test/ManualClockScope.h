#pragma once

#include "kit/core/Clock.h"

namespace kit::test {

// Test fixture member: installs a manual clock on the main run loop for its
// lifetime (declare it first so it is destroyed last).
class ManualClockScope {
public:
    explicit ManualClockScope(double start = 1735689600.0);
    ~ManualClockScope();
    ManualClockScope(const ManualClockScope&) = delete;
    ManualClockScope& operator=(const ManualClockScope&) = delete;
    kit::core::ManualClock& clock() { return clock_; }
    void advance(double seconds) { clock_.advance(seconds); }

private:
    kit::core::ManualClock clock_;
};

}  // namespace kit::test
