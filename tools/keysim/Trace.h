#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace keysim {

// What the simulated key saw and did, one line per event, in order. Written
// from the audio thread and read by tests and the command-line program.
class Trace {
public:
    using Listener = std::function<void(const QString& line)>;

    void add(const QString& line);
    QStringList lines() const;
    // Lines that start with prefix, in order.
    QStringList linesStartingWith(const QString& prefix) const;
    void clear();
    // Called for every new line, on the writer's thread.
    void setListener(Listener listener);

private:
    mutable std::mutex mutex_;
    QStringList lines_;
    Listener listener_;
};

}  // namespace keysim
