#pragma once

#include "tools/keysim/CommandDemodulator.h"
#include "tools/keysim/KeySim.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace keysim {

// The key as the audio jack sees it: the phone's samples in, the answer's
// samples out (48 kHz), with the sound-level faults applied.
class KeyDevice {
public:
    struct Output {
        std::vector<std::int16_t> samples;
        double delaySeconds = 0;
        bool unplugAfter = false;  // the key is pulled out once these samples are played
    };

    explicit KeyDevice(KeySim& sim, int inputRate = 44100);

    // Thread-safe.
    std::vector<Output> hear(const std::int16_t* samples, std::size_t count);
    void reset();
    KeySim& sim() { return sim_; }

private:
    KeySim& sim_;
    std::mutex mutex_;
    CommandDemodulator demodulator_;
};

}  // namespace keysim
