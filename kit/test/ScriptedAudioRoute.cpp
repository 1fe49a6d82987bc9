#include "kit/test/ScriptedAudioRoute.h"

#include <vector>

namespace kit::test {

kit::media::AudioRoute ScriptedAudioRoute::currentRoute() const
{
    std::lock_guard lock(mutex_);
    return route_;
}

kit::core::Subscription ScriptedAudioRoute::observe(Observer observer)
{
    std::lock_guard lock(mutex_);
    const int id = next_++;
    observers_[id] = std::move(observer);
    return kit::core::Subscription([this, id] {
        std::lock_guard l(mutex_);
        observers_.erase(id);
    });
}

void ScriptedAudioRoute::change(kit::media::AudioRoute route, kit::media::AudioRouteChange reason)
{
    std::vector<Observer> copy;
    {
        std::lock_guard lock(mutex_);
        route_ = route;
        for (auto& [id, o] : observers_)
            copy.push_back(o);
    }
    for (auto& o : copy)
        o(reason);
}

}  // namespace kit::test
