/*
 * Keeps the current route under a mutex and reports changes to the registered observers.
 */
#include "kit/test/ScriptedAudioRoute.h"


namespace kit::test {

kit::media::AudioRoute ScriptedAudioRoute::currentRoute() const
{
    std::lock_guard lock(mutex_);
    return route_;
}

kit::core::Subscription ScriptedAudioRoute::observe(Observer observer)
{
    return observers_.add(std::move(observer));
}

void ScriptedAudioRoute::change(kit::media::AudioRoute route, kit::media::AudioRouteChange reason)
{
    {
        std::lock_guard lock(mutex_);
        route_ = route;
    }
    // Called after the lock is released, because an observer that reads currentRoute() would
    // otherwise block on the same mutex.
    observers_.notify(reason);
}

}  // namespace kit::test
