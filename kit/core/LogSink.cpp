/*
 * Keeps a running count and the latest line, both shared by the whole process.
 */
#include "kit/core/LogSink.h"

#include <atomic>
#include <mutex>

namespace kit::core {

namespace {
std::atomic<unsigned long long> lines{0};
std::mutex lastMutex;
QString last;
}  // namespace

void LogSink::write(const QString& line)
{
    {
        std::lock_guard lock(lastMutex);
        last = line;
    }
    // Raised after the line is stored, so a thread that sees the new count finds this line or a
    // later one.
    ++lines;
}

QString LogSink::lastLine()
{
    std::lock_guard lock(lastMutex);
    return last;
}

unsigned long long LogSink::count()
{
    return lines.load();
}

}  // namespace kit::core
