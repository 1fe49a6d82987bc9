/*
 * The run loop gets only a pointer to the member clock, so the destructor takes it back before the
 * clock dies.
 */
#include "kit/test/ManualClockScope.h"

#include "kit/core/RunLoop.h"

namespace kit::test {

ManualClockScope::ManualClockScope(double start) : clock_(start)
{
    kit::core::RunLoop::main().setClock(&clock_);
}

ManualClockScope::~ManualClockScope()
{
    kit::core::RunLoop::main().setClock(nullptr);
}

}  // namespace kit::test
