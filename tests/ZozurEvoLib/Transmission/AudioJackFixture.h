/*
 * Makes the audio jack harness a GoogleTest fixture whose members only derived tests reach.
 */
#pragma once

#include "tests/ZozurEvoLib/Transmission/AudioJack.h"

#include <gtest/gtest.h>

class AudioJackFixture : public ::testing::Test, protected AudioJack {};
