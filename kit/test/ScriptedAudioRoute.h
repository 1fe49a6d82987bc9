#pragma once

#include "kit/media/AudioRouteObservers.h"
#include "kit/media/AudioRouteSource.h"

#include <mutex>

namespace kit::test {

// An audio route that a test sets and changes; observers are told at once,
// on the test's thread.
class ScriptedAudioRoute final : public kit::media::AudioRouteSource {
public:
    explicit ScriptedAudioRoute(kit::media::AudioRoute route = kit::media::AudioRoute::SpeakerAndMicrophone)
        : route_(route)
    {
    }

    kit::media::AudioRoute currentRoute() const override;
    [[nodiscard]] kit::core::Subscription observe(Observer observer) override;

    // Sets the route, then reports the change with its reason.
    void change(kit::media::AudioRoute route, kit::media::AudioRouteChange reason);
    // The key put into the jack, or pulled out to the built-in speaker.
    void plugIn() { change(kit::media::AudioRoute::HeadsetWithMicrophone, kit::media::AudioRouteChange::NewDeviceAvailable); }
    void pullOut() { change(kit::media::AudioRoute::SpeakerAndMicrophone, kit::media::AudioRouteChange::OldDeviceUnavailable); }

private:
    mutable std::mutex mutex_;
    kit::media::AudioRoute route_;
    kit::media::AudioRouteObservers observers_;
};

}  // namespace kit::test
