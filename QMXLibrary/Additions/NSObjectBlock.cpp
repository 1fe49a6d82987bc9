/*
 * Schedules a callback on the main run loop, taking a negative delay as zero and ignoring an empty
 * callback.
 */
#include "QMXLibrary/Additions/NSObjectBlock.h"

#include <algorithm>

kit::core::RunLoop::TaskId NSObjectBlock::perform(std::function<void()> block, double delay)
{
    return kit::core::RunLoop::main().after(std::max(0.0, delay), [block = std::move(block)] { perform(block); });
}

void NSObjectBlock::perform(const std::function<void()>& block)
{
    if (block)
        block();
}
