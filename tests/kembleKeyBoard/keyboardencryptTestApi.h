#pragma once

#include "kembleKeyBoard/keyboardencrypt.h"

// Reaches the holder's test seam: fixed environment words and disturb counts
// for the contexts it makes, so that records are reproducible.
class keyboardencryptTestApi {
public:
    static void pin(uint32_t mouse, uint32_t reg, uint32_t cpu, uint32_t before, uint32_t after)
    {
        auto& pins = keyboardencrypt::testPins();
        pins.active = true;
        pins.words[0] = mouse;
        pins.words[1] = reg;
        pins.words[2] = cpu;
        pins.before = before;
        pins.after = after;
    }
    static void unpin() { keyboardencrypt::testPins() = {}; }
};
