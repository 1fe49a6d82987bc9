#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kit::media {

// A sound card seen as two audio queues of 16-bit signed mono PCM in fixed
// buffers: the output asks its filler for one buffer at a time (the first
// ones at once, the next whenever a buffer has been played) and stops by
// itself when the filler has nothing more; the input hands every recorded
// buffer to one handler while it runs. Handlers run on the port's own thread.
class AudioPort {
public:
    // Writes up to `capacity` samples; 0 means the sound is over.
    using Fill = std::function<std::size_t(std::int16_t* buffer, std::size_t capacity)>;
    using Input = std::function<void(const std::int16_t* samples, std::size_t count)>;

    struct Config {
        int outputRate = 44100;
        int inputRate = 48000;
        std::size_t bufferBytes = 4096;
        int bufferCount = 3;
    };

    virtual ~AudioPort() = default;

    // Everything a filler has, buffer by buffer (ports that hand a command
    // on whole).
    static std::vector<std::int16_t> drain(const Fill& fill, std::size_t bufferSamples)
    {
        std::vector<std::int16_t> samples;
        std::vector<std::int16_t> buffer(bufferSamples ? bufferSamples : 1);
        while (const std::size_t n = fill ? std::min(fill(buffer.data(), buffer.size()), buffer.size()) : 0)
            samples.insert(samples.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        return samples;
    }

    // False when a device is missing or refuses the format. A port opened
    // again forgets the previous handler.
    virtual bool open(const Config& config, Input input) = 0;
    // Stops both queues; no handler runs once it has returned.
    virtual void close() = 0;

    // Starts the output with `config.bufferCount` buffers from the filler.
    virtual bool play(Fill fill) = 0;

    virtual bool startInput() = 0;
    // Recorded buffers are dropped until the input starts again.
    virtual void pauseInput() = 0;
    virtual void stopInput() = 0;

    // The output queue's own gain, 0 to 1.
    virtual double outputVolume() const = 0;
    virtual void setOutputVolume(double volume) = 0;
    // The device's playback level that the user sets, 0 to 1.
    virtual double systemVolume() const = 0;
    virtual void setSystemVolume(double volume) = 0;
};

}  // namespace kit::media
