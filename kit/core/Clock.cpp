/*
 * Reads wall time as fractional seconds and hands steps of test time to the main run loop.
 */
#include "kit/core/Clock.h"

#include "kit/core/RunLoop.h"

#include <chrono>

namespace kit::core {

double RealClock::now() const
{
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(double start) : now_(start) {}

void ManualClock::advance(double seconds)
{
    // Passes the target time, not the step: at 100, advance(5) asks for 105.
    RunLoop::main().advanceManualClock(*this, now_ + seconds);
}

}  // namespace kit::core
