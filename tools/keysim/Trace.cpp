/*
 * Keeps a bounded list of text lines behind one mutex and hands each new line to an optional
 * listener once the lock is released.
 */
#include "tools/keysim/Trace.h"

namespace keysim {

void Trace::add(const QString& line)
{
    Listener listener;
    {
        std::lock_guard lock(mutex_);
        // Bounded: a long demo run keeps the latest lines.
        if (lines_.size() >= 10000)
            lines_.removeFirst();
        lines_.append(line);
        // Copied under the lock but called after it, so a listener may call back into this object
        // without deadlocking on the non-recursive mutex.
        listener = listener_;
    }
    if (listener)
        listener(line);
}

QStringList Trace::lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

QStringList Trace::linesStartingWith(const QString& prefix) const
{
    std::lock_guard lock(mutex_);
    QStringList out;
    for (const QString& line : lines_)
        if (line.startsWith(prefix))
            out.append(line);
    return out;
}

void Trace::clear()
{
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void Trace::setListener(Listener listener)
{
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

}  // namespace keysim
