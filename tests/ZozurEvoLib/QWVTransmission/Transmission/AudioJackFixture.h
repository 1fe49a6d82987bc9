/*
 * Gives each test its own AudioJack, whose protected members the test can use directly.
 */
#pragma once

#include "tests/ZozurEvoLib/QWVTransmission/Transmission/AudioJack.h"

#include <gtest/gtest.h>

class AudioJackFixture : public ::testing::Test, protected AudioJack {};
