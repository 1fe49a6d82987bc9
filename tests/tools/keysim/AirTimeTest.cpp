// The air time keysim reports: loud bursts of the phone, quiet stretches
// inside a burst counted, silence between bursts not.
#include "tools/keysim/AirTime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// `loud` samples of a square tone, then `quiet` silent ones.
void append(std::vector<std::int16_t>& out, int loud, int quiet)
{
    for (int i = 0; i < loud; ++i)
        out.push_back(i % 2 ? 8000 : -8000);
    out.insert(out.end(), static_cast<std::size_t>(quiet), 0);
}

struct Row {
    const char* name;
    std::vector<std::pair<int, int>> stretches;  // loud, quiet (samples at 44.1 kHz)
    double phoneSeconds;
};

TEST(AirTime, CountsThePhonesBurstsWithTheirShortGaps)
{
    const Row rows[] = {
        {"silence", {{0, 44100}}, 0},
        {"one burst", {{4410, 44100}}, 0.1},
        // 5 ms of quiet inside a burst is part of it.
        {"a short gap inside", {{4410, 220}, {4410, 1000}}, (4410 * 2 + 220) / 44100.0},
        // 20 ms of quiet ends the burst; the silence is not air time.
        {"two bursts", {{4410, 882}, {4410, 1000}}, 0.2},
    };
    for (const Row& row : rows) {
        std::vector<std::int16_t> samples;
        for (const auto& [loud, quiet] : row.stretches)
            append(samples, loud, quiet);
        keysim::AirTime air(44100, 48000);
        // In buffers of the program's size, so that a burst spans two.
        for (std::size_t at = 0; at < samples.size(); at += 2048)
            air.heard(samples.data() + at, std::min<std::size_t>(2048, samples.size() - at));
        EXPECT_NEAR(air.phoneSeconds(), row.phoneSeconds, 1e-9) << row.name;
        EXPECT_EQ(air.keySeconds(), 0) << row.name;
    }
}

TEST(AirTime, CountsTheKeysAnswersAtTheirRate)
{
    keysim::AirTime air(44100, 48000);
    air.played(24000);
    air.played(4800);
    EXPECT_DOUBLE_EQ(air.keySeconds(), 0.6);
}

}  // namespace
