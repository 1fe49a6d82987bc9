/*
 * Checks how the sound server's port names and their availability become an AudioRoute, and what
 * the source answers without a server. The mapping is a static function, so a table covers it with
 * no connection; the other test builds a real source and asks it for its state.
 */
#include "kit/media/PulseAudioRouteSource.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kit::media {
// gtest finds this through the argument's namespace, so it must stay in kit::media; failures then
// print the route's name.
void PrintTo(AudioRoute route, std::ostream* os)
{
    *os << audioRouteName(route);
}
}  // namespace kit::media

namespace {

using kit::media::AudioRoute;
using kit::media::PulseAudioRouteSource;

TEST(PulseAudioRoute, PortsMapOntoTheFourRoutes)
{
    // An available headset input decides even when the output is the speaker. Headphones count
    // when their own port is available; otherwise the pair falls back to speaker and microphone.
    const struct {
        const char* input;
        bool inputAvailable;
        const char* output;
        bool outputAvailable;
        AudioRoute route;
    } cases[] = {
        {"analog-input-headset-mic", true, "analog-output-headphones", true, AudioRoute::HeadsetWithMicrophone},
        {"analog-input-headphone-mic", true, "analog-output-speaker", true, AudioRoute::HeadsetWithMicrophone},
        // A headset port that is not plugged is not a headset.
        {"analog-input-headset-mic", false, "analog-output-speaker", true, AudioRoute::SpeakerAndMicrophone},
        {"analog-input-internal-mic", true, "analog-output-headphones", true, AudioRoute::Headphones},
        {"analog-input-internal-mic", true, "analog-output-headphones", false, AudioRoute::SpeakerAndMicrophone},
        {"analog-input-internal-mic", true, "analog-output-speaker", true, AudioRoute::SpeakerAndMicrophone},
        {"[In] Mic", true, "[Out] Earpiece", true, AudioRoute::ReceiverAndMicrophone},
        {"", false, "", false, AudioRoute::Other},
    };
    for (const auto& c : cases) {
        // The rows share one test, so the trace tells which pair failed.
        SCOPED_TRACE(std::string(c.input) + " / " + c.output);
        EXPECT_EQ(PulseAudioRouteSource::routeFor(c.input, c.inputAvailable, c.output, c.outputAvailable), c.route);
    }
}

TEST(PulseAudioRoute, WithoutASoundServerTheRouteIsOther)
{
    // The suite runs with PULSE_SERVER naming a socket that does not exist.
    PulseAudioRouteSource source;
    EXPECT_FALSE(source.isConnected());
    EXPECT_EQ(source.currentRoute(), AudioRoute::Other);
    // Observing works without a connection too, so callers need not check for one first.
    auto subscription = source.observe([](kit::media::AudioRouteChange) {});
    EXPECT_TRUE(subscription);
}

}  // namespace
