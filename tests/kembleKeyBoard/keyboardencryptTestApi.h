#pragma once

#include "kembleKeyBoard/keyboardencrypt.h"

// Reaches the holder's test seam: fixed environment words for the contexts it
// makes, so that records are reproducible (the disturb counts are settings).
class keyboardencryptTestApi {
public:
    static void pin(uint32_t mouse, uint32_t reg, uint32_t cpu)
    {
        auto& pins = keyboardencrypt::testPins();
        pins.active = true;
        pins.words[0] = mouse;
        pins.words[1] = reg;
        pins.words[2] = cpu;
    }
    static void unpin() { keyboardencrypt::testPins() = {}; }
};
