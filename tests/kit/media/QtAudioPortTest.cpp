#include "kit/media/QtAudioPort.h"

#include <gtest/gtest.h>

namespace {

// Whatever the machine's sound devices: the port opens or refuses cleanly,
// refuses to play when it did not open, and winds its thread down.
TEST(QtAudioPort, OpensOrRefusesAndStopsCleanly)
{
    for (int round = 0; round < 2; ++round) {
        kit::media::QtAudioPort port;
        const bool opened = port.open({}, [](const std::int16_t*, std::size_t) {});
        if (!opened) {
            EXPECT_FALSE(port.play([](std::int16_t*, std::size_t) { return std::size_t(0); }));
            EXPECT_FALSE(port.startInput());
        }
        port.setSystemVolume(0.5);
        EXPECT_DOUBLE_EQ(port.systemVolume(), 0.5);
        port.stopInput();
        port.close();
    }
}

}  // namespace
