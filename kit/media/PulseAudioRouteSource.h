#pragma once

#include "kit/media/AudioRouteObservers.h"
#include "kit/media/AudioRouteSource.h"

#include <atomic>
#include <memory>

namespace kit::media {

// The audio route of a Linux desktop from PulseAudio (or PipeWire's Pulse
// server): the default input's active port tells a headset microphone in the
// jack from the built-in one, the default output's active port headphones
// from speakers. Port availability changes (a plug in the jack) are reported
// as route changes. Without a sound server the route is Other, for good.
class PulseAudioRouteSource final : public AudioRouteSource {
public:
    PulseAudioRouteSource();
    ~PulseAudioRouteSource() override;
    PulseAudioRouteSource(const PulseAudioRouteSource&) = delete;
    PulseAudioRouteSource& operator=(const PulseAudioRouteSource&) = delete;

    // A sound server answered.
    bool isConnected() const { return connected_; }
    AudioRoute currentRoute() const override { return route_; }
    [[nodiscard]] kit::core::Subscription observe(Observer observer) override;

    // The route that a default input port and output port mean.
    static AudioRoute routeFor(const char* inputPort, bool inputAvailable, const char* outputPort,
                               bool outputAvailable);

private:
    struct Impl;
    void update(AudioRoute route);

    std::unique_ptr<Impl> d_;
    std::atomic<bool> connected_{false};
    std::atomic<AudioRoute> route_{AudioRoute::Other};
    AudioRouteObservers observers_;
};

}  // namespace kit::media
