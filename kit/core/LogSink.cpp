#include "kit/core/LogSink.h"

#include <atomic>

namespace kit::core {

namespace {
std::atomic<unsigned long long> lines{0};
}

void LogSink::write(const QString&)
{
    ++lines;
}

unsigned long long LogSink::count()
{
    return lines.load();
}

}  // namespace kit::core
