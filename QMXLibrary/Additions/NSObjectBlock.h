#pragma once

#include "kit/core/RunLoop.h"

#include <functional>

// Callbacks run later on the main run loop, or at once.
class NSObjectBlock {
public:
    // perform:andDelay: runs the callback once, `delay` seconds from now and
    // never inside the current pass; answers the task for cancelling.
    static kit::core::RunLoop::TaskId perform(std::function<void()> block, double delay);
    static void perform(const std::function<void()>& block);
};
