#pragma once

#include "kit/core/Subscription.h"

#include <functional>

namespace kit::media {

// Where sound goes and comes from, in the four forms that matter to a device
// on the headset jack.
enum class AudioRoute {
    HeadsetWithMicrophone,  // something with a microphone is in the jack
    Headphones,             // headphones without a microphone
    SpeakerAndMicrophone,   // built-in speaker and microphone
    ReceiverAndMicrophone,  // the earpiece and the built-in microphone
    Other,
};

enum class AudioRouteChange {
    NewDeviceAvailable = 1,
    OldDeviceUnavailable = 2,
    Other = 0,
};

const char* audioRouteName(AudioRoute route);

// The current route and its changes. Observers may be called on any thread.
class AudioRouteSource {
public:
    using Observer = std::function<void(AudioRouteChange)>;
    virtual ~AudioRouteSource() = default;
    virtual AudioRoute currentRoute() const = 0;
    [[nodiscard]] virtual kit::core::Subscription observe(Observer observer) = 0;
};

}  // namespace kit::media
