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

// A sound card and headset jack made of two byte streams (raw 16-bit mono
// PCM): what is played goes to `toDevice` whole, what `fromDevice` sends is
// delivered as 48 kHz input buffers in real time, silence between, and only
// once the played sound has had its playing time. The jack holds a headset
// until `setPlugged(false)`; unplugged, nothing is played or heard.
class StreamAudioPort final : public AudioPort, public AudioRouteSource {
public:
    // The descriptors are not owned and must outlive the port.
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
    [[nodiscard]] kit::core::Subscription observe(Observer observer) override { return observers_.add(std::move(observer)); }
    // Observers hear the change from the caller's thread.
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
