/*
 * Plays a route by scheduling one run loop task per step at start, and cancels those tasks on stop
 * or destruction. Scheduled and handed-in fixes both pass through fix, which drops them while
 * stopped.
 */
#include "kit/services/ScriptedPositionSource.h"

namespace kit::services {

ScriptedPositionSource::ScriptedPositionSource(std::vector<Step> route) : route_(std::move(route)) {}

ScriptedPositionSource::~ScriptedPositionSource()
{
    cancelRoute();
}

void ScriptedPositionSource::start()
{
    if (started_)
        return;
    started_ = true;
    ++starts_;
    double at = 0;
    for (const Step& step : route_) {
        // Delays add up: steps of 1, 2 and 3 seconds fire at 1, 3 and 6.
        at += step.delaySeconds;
        const Coordinate where = step.fix;
        // The task holds a bare this, so it must be cancelled before the object goes.
        pending_.push_back(core::RunLoop::main().after(at, [this, where] { fix(where); }));
    }
}

void ScriptedPositionSource::stop()
{
    started_ = false;
    cancelRoute();
}

bool ScriptedPositionSource::fix(const Coordinate& coordinate)
{
    if (!started_)
        return false;
    deliver(coordinate);
    return true;
}

void ScriptedPositionSource::cancelRoute()
{
    for (core::RunLoop::TaskId id : pending_)
        core::RunLoop::main().cancel(id);
    pending_.clear();
}

}  // namespace kit::services
