/*
 * Gives each audio route a fixed English name.
 */
#include "kit/media/AudioRouteSource.h"

namespace kit::media {

const char* audioRouteName(AudioRoute route)
{
    switch (route) {
    case AudioRoute::HeadsetWithMicrophone: return "headset with microphone";
    case AudioRoute::Headphones: return "headphones";
    case AudioRoute::SpeakerAndMicrophone: return "speaker and microphone";
    case AudioRoute::ReceiverAndMicrophone: return "receiver and microphone";
    case AudioRoute::Other: return "other";
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // of a missing case.
    return "other";
}

}  // namespace kit::media
