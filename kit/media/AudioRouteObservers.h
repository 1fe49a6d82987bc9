#pragma once

#include "kit/media/AudioRouteSource.h"

#include <map>
#include <memory>
#include <mutex>

namespace kit::media {

// The observers of a route source, told from whatever thread sees the
// change. A subscription may outlive the list.
class AudioRouteObservers {
public:
    AudioRouteObservers() : state_(std::make_shared<State>()) {}
    [[nodiscard]] kit::core::Subscription add(AudioRouteSource::Observer observer);
    // Calls a snapshot of them, outside the lock.
    void notify(AudioRouteChange change);

private:
    struct State {
        std::mutex mutex;
        std::map<int, AudioRouteSource::Observer> observers;
        int next = 0;
    };
    std::shared_ptr<State> state_;
};

}  // namespace kit::media
