#pragma once

#include "kit/media/AudioPort.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

// The client's sound card joined to a keysim program by its PCM streams: the
// commands go to the program's input, its answers are read from its output
// and delivered as 48 kHz input buffers in real time, silence between them.
// An answer is heard only once the command has had its playing time.
class ProcessAudioPort final : public kit::media::AudioPort {
public:
    // toKey: the program's standard input; fromKey: its standard output (not owned).
    ProcessAudioPort(int toKey, int fromKey);
    ~ProcessAudioPort() override;
    ProcessAudioPort(const ProcessAudioPort&) = delete;
    ProcessAudioPort& operator=(const ProcessAudioPort&) = delete;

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

private:
    void run();

    int toKey_;
    int fromKey_;
    std::mutex mutex_;
    Input input_;
    std::deque<std::int16_t> answers_;
    std::chrono::steady_clock::time_point playEnd_{};
    std::atomic<bool> listening_{false};
    std::atomic<bool> running_{true};
    std::thread thread_;
};
