#pragma once

#include "tools/keysim/KeyDevice.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kit::core {
class ManualClock;
}

namespace keysim {

// The audio jack in memory. The phone writes its output samples (44.1 kHz);
// the key hears them at once and queues its answer. A thread of the pipe's own
// delivers the phone's input like an audio-queue callback: buffers of 2048
// samples (4096 bytes) at 48 kHz, the answer's samples where one is queued,
// silence otherwise. Real-time pacing delivers a buffer every 2048 / 48000 s;
// stepped pacing delivers only the buffers a test asks for, so that time on
// kit's manual clock advances by the samples delivered.
class PcmPipe {
public:
    enum class Pacing { RealTime, Stepped };
    using InputHandler = std::function<void(const std::int16_t* samples, std::size_t count)>;
    using RouteHandler = std::function<void(bool plugged)>;

    static constexpr int kBufferSamples = 2048;
    static constexpr int kSampleRate = 48000;
    static constexpr double kBufferSeconds = double(kBufferSamples) / kSampleRate;

    PcmPipe(KeyDevice& device, Pacing pacing);
    ~PcmPipe();
    PcmPipe(const PcmPipe&) = delete;
    PcmPipe& operator=(const PcmPipe&) = delete;

    // Set before start(); both run on the pipe's thread.
    void setInputHandler(InputHandler handler);
    void setRouteHandler(RouteHandler handler);
    // Time between the end of a command and the start of its answer.
    void setAnswerDelay(double seconds);

    void start();
    void stop();

    // The phone's output; any thread. Ignored while the key is unplugged.
    void write(const std::int16_t* samples, std::size_t count);

    // Stepped pacing: deliver this many buffers and wait until they are delivered.
    void step(int buffers = 1);
    // Stepped pacing: deliver buffers for the given time, advancing the clock
    // by one buffer's time after each.
    void advance(double seconds, kit::core::ManualClock& clock);

    bool plugged() const;
    void plug();    // the key forgets its state, as after a power cycle
    void unplug();
    // No answer samples are waiting.
    bool idle() const;
    std::uint64_t deliveredBuffers() const;
    // Samples of the answers queued so far, the silence before them left out.
    std::uint64_t answerSamples() const;

private:
    struct Pending {
        std::vector<std::int16_t> samples;
        std::size_t pos = 0;
        bool unplugAfter = false;
    };

    void run();
    bool fillBuffer(std::vector<std::int16_t>& buffer);

    KeyDevice& device_;
    Pacing pacing_;
    InputHandler input_;
    RouteHandler route_;
    double answerDelay_ = 0.02;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Pending> queue_;
    bool running_ = false;
    bool plugged_ = true;
    std::uint64_t connection_ = 0;  // counts plug-ins and pull-outs
    int granted_ = 0;
    std::uint64_t delivered_ = 0;
    std::uint64_t answerSamples_ = 0;
    double carrySeconds_ = 0;
    std::thread thread_;
};

}  // namespace keysim
