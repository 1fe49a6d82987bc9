#pragma once

#include <cstddef>
#include <cstdint>

namespace keysim {

// How long the jack carried a signal each way: the phone's bursts (from the
// first to the last loud sample, a burst ending after 10 ms of quiet) and the
// key's answers (their samples). Silence between exchanges is not air time.
class AirTime {
public:
    AirTime(int phoneRate, int keyRate) : phoneRate_(phoneRate), keyRate_(keyRate) {}

    void heard(const std::int16_t* samples, std::size_t count);
    void played(std::size_t samples) { keySamples_ += samples; }

    double phoneSeconds() const { return double(phoneSamples_) / phoneRate_; }
    double keySeconds() const { return double(keySamples_) / keyRate_; }

private:
    int phoneRate_;
    int keyRate_;
    std::uint64_t phoneSamples_ = 0;
    std::uint64_t keySamples_ = 0;
    // Quiet samples since the last loud one inside a burst, not yet counted.
    std::uint64_t quiet_ = 0;
    bool inBurst_ = false;
};

}  // namespace keysim
