#include "tools/keysim/AirTime.h"

#include <cstdlib>

namespace keysim {

namespace {

// Well above the rounding noise of silence, well below the modem's levels.
constexpr int kLoud = 512;

}  // namespace

void AirTime::heard(const std::int16_t* samples, std::size_t count)
{
    const std::uint64_t gap = static_cast<std::uint64_t>(phoneRate_) / 100;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::abs(int(samples[i])) >= kLoud) {
            // A short quiet stretch inside a burst is part of it.
            if (inBurst_)
                phoneSamples_ += quiet_;
            phoneSamples_ += 1;
            quiet_ = 0;
            inBurst_ = true;
        } else if (inBurst_ && ++quiet_ > gap) {
            inBurst_ = false;
            quiet_ = 0;
        }
    }
}

}  // namespace keysim
