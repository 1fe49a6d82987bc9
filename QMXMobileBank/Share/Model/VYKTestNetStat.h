#pragma once

#include <QtGlobal>

#include <atomic>

// One line of the web-resource cache's statistics: how many, how many failed,
// how many bytes. Updated atomically, read from any thread.
class VYKTestNetStat {
public:
    qint64 count() const { return count_.load(); }
    qint64 failureCount() const { return failureCount_.load(); }
    qint64 len() const { return len_.load(); }

    void addCount() { count_.fetch_add(1); }
    void addFailure() { failureCount_.fetch_add(1); }
    void addLen(qint64 bytes) { len_.fetch_add(bytes); }
    void reset();

private:
    std::atomic<qint64> count_{0};
    std::atomic<qint64> failureCount_{0};
    std::atomic<qint64> len_{0};
};
