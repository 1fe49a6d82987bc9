#pragma once

#include "tests/ZozurEvoLib/QWVTransmission/Transmission/SimulatedKeyJack.h"
#include "tools/keysim/PcmPipe.h"

#include <gtest/gtest.h>

// The simulated key on an in-memory jack that runs in real time.
class RealTimeJack : public ::testing::Test, protected SimulatedKeyJack {
protected:
    RealTimeJack() : SimulatedKeyJack(keysim::PcmPipe::Pacing::RealTime) {}
};
