#pragma once

#include "kit/media/AudioPort.h"
#include "kit/media/AudioRouteObservers.h"
#include "kit/media/AudioRouteSource.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace kit::media {

// A headset jack made of two raw PCM streams (16-bit little-endian mono):
// what the output plays is written to one, padded to whole 2048-sample
// blocks; what arrives on the other is handed to the input as 48 kHz buffers
// in real time, silence between, and only once the command has had its
// playing time. The jack's plug state is the route (plugged: a headset with
// a microphone); while unplugged nothing is written and the input hears
// silence.
class StreamAudioPort final : public AudioPort, public AudioRouteSource {
public:
    // toDevice: written by play(); fromDevice: read (made non-blocking). Not owned.
    StreamAudioPort(int toDevice, int fromDevice);
    ~StreamAudioPort() override;
    StreamAudioPort(const StreamAudioPort&) = delete;
    StreamAudioPort& operator=(const StreamAudioPort&) = delete;

    bool open(const Config& config, Input input) override;
    void close() override;
    bool play(Fill fill) override;
    bool startInput() override { return listening_ = true; }
    void pauseInput() override { listening_ = false; }
    void stopInput() override { listening_ = false; }
    double outputVolume() const override { return 1.0; }
    void setOutputVolume(double) override {}
    double systemVolume() const override { return 1.0; }
    void setSystemVolume(double) override {}

    AudioRoute currentRoute() const override;
    [[nodiscard]] kit::core::Subscription observe(Observer observer) override;

    bool plugged() const { return plugged_; }
    // Observers hear the change; answers still on their way are dropped.
    void setPlugged(bool plugged);

private:
    void run();

    int toDevice_;
    int fromDevice_;
    std::mutex mutex_;
    Input input_;
    std::deque<std::int16_t> answers_;
    std::chrono::steady_clock::time_point playEnd_{};
    std::atomic<bool> listening_{false};
    std::atomic<bool> plugged_{true};
    std::atomic<bool> running_{true};
    AudioRouteObservers observers_;
    std::thread thread_;
};

}  // namespace kit::media
