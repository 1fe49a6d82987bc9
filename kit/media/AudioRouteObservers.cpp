/*
 * Keeps observers under increasing ids in a shared, locked state.
 */
#include "kit/media/AudioRouteObservers.h"

#include <vector>

namespace kit::media {

kit::core::Subscription AudioRouteObservers::add(AudioRouteSource::Observer observer)
{
    std::lock_guard lock(state_->mutex);
    const int id = state_->next++;
    state_->observers[id] = std::move(observer);
    // The weak pointer lets a late cancel find the state gone and do nothing.
    return kit::core::Subscription([weak = std::weak_ptr<State>(state_), id] {
        if (auto s = weak.lock()) {
            std::lock_guard l(s->mutex);
            s->observers.erase(id);
        }
    });
}

void AudioRouteObservers::notify(AudioRouteChange change)
{
    // Observers may add or cancel while being called; one cancelled meanwhile can still get this
    // change.
    std::vector<AudioRouteSource::Observer> snapshot;
    {
        std::lock_guard lock(state_->mutex);
        for (auto& [id, o] : state_->observers)
            snapshot.push_back(o);
    }
    for (auto& o : snapshot)
        o(change);
}

}  // namespace kit::media
