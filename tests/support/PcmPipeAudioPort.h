#pragma once

#include "kit/core/RunLoop.h"
#include "kit/media/AudioPort.h"
#include "kit/media/AudioRouteObservers.h"
#include "kit/media/AudioRouteSource.h"
#include "tools/keysim/PcmPipe.h"

#include <atomic>
#include <memory>
#include <mutex>

// The client's sound card joined to the simulated key's in-memory jack: what
// the client plays is heard by the key at once, and its answer comes back
// after the command's own playing time plus a turnaround. The jack's plug
// state is the audio route (plugged: a headset with microphone). A stepped
// pipe moves one input buffer per buffer time on the main loop's clock, so a
// test on the manual clock drives the whole path by advancing time.
class PcmPipeAudioPort final : public kit::media::AudioPort, public kit::media::AudioRouteSource {
public:
    static constexpr double kTurnaround = 0.02;

    // Starts the pipe (not started yet, not owned) and stops it when destroyed.
    explicit PcmPipeAudioPort(keysim::PcmPipe& pipe, keysim::PcmPipe::Pacing pacing);
    ~PcmPipeAudioPort() override;
    PcmPipeAudioPort(const PcmPipeAudioPort&) = delete;
    PcmPipeAudioPort& operator=(const PcmPipeAudioPort&) = delete;

    bool open(const Config& config, Input input) override;
    void close() override;
    bool play(Fill fill) override;
    bool startInput() override;
    void pauseInput() override;
    void stopInput() override;
    double outputVolume() const override { return outputVolume_; }
    void setOutputVolume(double v) override { outputVolume_ = v; }
    double systemVolume() const override { return systemVolume_; }
    void setSystemVolume(double v) override { systemVolume_ = v; }

    kit::media::AudioRoute currentRoute() const override;
    [[nodiscard]] kit::core::Subscription observe(Observer observer) override;

    // Commands played and their samples (44.1 kHz), since the start.
    int plays() const { return plays_; }
    std::uint64_t samplesPlayed() const { return samplesPlayed_; }
    bool listening() const { return listening_; }
    // Runs before each stepped buffer, on the main loop (a test waits there
    // until the client is ready for the next buffer).
    void setBeforeStep(std::function<void()> fn) { beforeStep_ = std::move(fn); }
    // Fails the next opens (a missing sound card).
    void setRefuseOpen(bool refuse) { refuseOpen_ = refuse; }

private:
    void routeChanged(bool plugged);

    keysim::PcmPipe& pipe_;
    std::mutex inputMutex_;
    Input input_;
    std::atomic<bool> listening_{false};
    std::atomic<double> outputVolume_{1.0};
    std::atomic<double> systemVolume_{1.0};
    std::atomic<int> plays_{0};
    std::atomic<std::uint64_t> samplesPlayed_{0};
    std::atomic<bool> refuseOpen_{false};
    std::size_t bufferSamples_ = 2048;
    int outputRate_ = 44100;
    kit::media::AudioRouteObservers observers_;
    std::function<void()> beforeStep_;
    std::unique_ptr<kit::core::Timer> stepper_;
};
