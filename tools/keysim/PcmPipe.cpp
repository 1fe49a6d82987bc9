/*
 * Carries sound both ways between the phone and the simulated key: write() passes samples to the
 * device and queues its answers, and the thread in run() drains that queue into fixed buffers for
 * the input handler. One mutex guards the queue, the plug state and the counters, while one
 * condition variable serves both the grants from step() and the deliveries it waits for. Handlers
 * and device calls run with the mutex released.
 */
#include "tools/keysim/PcmPipe.h"

#include "kit/core/Clock.h"

#include <chrono>

namespace keysim {

PcmPipe::PcmPipe(KeyDevice& device, Pacing pacing) : device_(device), pacing_(pacing) {}

PcmPipe::~PcmPipe()
{
    stop();
}

void PcmPipe::setInputHandler(InputHandler handler)
{
    std::lock_guard lock(mutex_);
    input_ = std::move(handler);
}

void PcmPipe::setRouteHandler(RouteHandler handler)
{
    std::lock_guard lock(mutex_);
    route_ = std::move(handler);
}

void PcmPipe::setAnswerDelay(double seconds)
{
    std::lock_guard lock(mutex_);
    answerDelay_ = std::max(0.0, seconds);
}

void PcmPipe::start()
{
    std::lock_guard lock(mutex_);
    if (running_)
        return;
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

// Clearing the flag also releases a step() that is waiting. Must not be called from a handler on
// the pipe's thread, which would then join itself.
void PcmPipe::stop()
{
    {
        std::lock_guard lock(mutex_);
        if (!running_)
            return;
        running_ = false;
    }
    cv_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void PcmPipe::write(const std::int16_t* samples, std::size_t count)
{
    std::uint64_t connection = 0;
    {
        std::lock_guard lock(mutex_);
        if (!plugged_)
            return;
        // Compared again after hear(), because a pull-out followed by a plug-in leaves plugged_
        // true but raises connection_ by two.
        connection = connection_;
    }
    auto outputs = device_.hear(samples, count);
    if (outputs.empty())
        return;
    std::lock_guard lock(mutex_);
    // The key was pulled out (and maybe put back) while it worked out these
    // answers: they are never played.
    if (!plugged_ || connection_ != connection)
        return;
    for (auto& o : outputs) {
        Pending p;
        // With the default 0.02 s and no extra delay this is 960 zero samples. They are part of
        // the queued entry, so the delay is measured in samples delivered and needs no timer.
        const auto silence = static_cast<std::size_t>((answerDelay_ + o.delaySeconds) * kSampleRate);
        p.samples.assign(silence, 0);
        p.samples.insert(p.samples.end(), o.samples.begin(), o.samples.end());
        answerSamples_ += o.samples.size();
        p.unplugAfter = o.unplugAfter;
        queue_.push_back(std::move(p));
    }
}

bool PcmPipe::fillBuffer(std::vector<std::int16_t>& buffer)
{
    // Called with the lock held. Answers true when the key was pulled out.
    std::size_t at = 0;
    bool unplugged = false;
    while (at < buffer.size() && !queue_.empty()) {
        Pending& p = queue_.front();
        const std::size_t n = std::min(buffer.size() - at, p.samples.size() - p.pos);
        std::copy_n(p.samples.begin() + static_cast<std::ptrdiff_t>(p.pos), n, buffer.begin() + static_cast<std::ptrdiff_t>(at));
        at += n;
        p.pos += n;
        if (p.pos == p.samples.size()) {
            // Read the flag before pop_front(), which destroys the entry p refers to.
            const bool unplug = p.unplugAfter;
            queue_.pop_front();
            if (unplug) {
                plugged_ = false;
                ++connection_;
                // Answers queued behind this one go with the connection, so the rest of the buffer
                // is silence.
                queue_.clear();
                unplugged = true;
            }
        }
    }
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(at), buffer.end(), std::int16_t(0));
    return unplugged;
}

void PcmPipe::run()
{
    std::vector<std::int16_t> buffer(kBufferSamples);
    auto next = std::chrono::steady_clock::now();
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kBufferSeconds));
    for (;;) {
        InputHandler input;
        RouteHandler route;
        bool unplugged = false;
        {
            std::unique_lock lock(mutex_);
            if (pacing_ == Pacing::Stepped) {
                cv_.wait(lock, [&] { return !running_ || granted_ > 0; });
            } else {
                // Each deadline is counted from the previous one, not from the present, so the
                // time the handlers take does not add up to drift.
                next += period;
                cv_.wait_until(lock, next, [&] { return !running_; });
            }
            if (!running_)
                return;
            unplugged = fillBuffer(buffer);
            // Handlers are copied under the lock and called without it, so they may call write()
            // or plug() without deadlocking on the mutex.
            input = input_;
            route = route_;
        }
        if (unplugged) {
            device_.sim().trace().add(QStringLiteral("key: pulled out"));
            if (route)
                route(false);
        }
        if (input)
            input(buffer.data(), buffer.size());
        {
            // Counted after the input handler returns, so that step() waits for the handling of a
            // buffer and not just for its filling.
            std::lock_guard lock(mutex_);
            ++delivered_;
            if (granted_ > 0)
                --granted_;
        }
        cv_.notify_all();
    }
}

// Must not be called from the input handler: delivered_ cannot grow until that handler returns.
void PcmPipe::step(int buffers)
{
    if (buffers <= 0)
        return;
    std::unique_lock lock(mutex_);
    if (!running_ || pacing_ != Pacing::Stepped)
        return;
    const std::uint64_t target = delivered_ + static_cast<std::uint64_t>(buffers);
    granted_ += buffers;
    cv_.notify_all();
    cv_.wait(lock, [&] { return delivered_ >= target || !running_; });
}

// Time short of a whole buffer is carried to the next call: 0.1 s delivers two buffers of about
// 0.0427 s and keeps about 0.0147 s. The lock is let go before the loop because step() takes it.
void PcmPipe::advance(double seconds, kit::core::ManualClock& clock)
{
    double left;
    {
        std::lock_guard lock(mutex_);
        carrySeconds_ += seconds;
        left = carrySeconds_;
    }
    while (left >= kBufferSeconds) {
        step(1);
        clock.advance(kBufferSeconds);
        left -= kBufferSeconds;
    }
    std::lock_guard lock(mutex_);
    carrySeconds_ = left;
}

bool PcmPipe::plugged() const
{
    std::lock_guard lock(mutex_);
    return plugged_;
}

// A call while already plugged in changes nothing, so the key keeps its session. The route handler
// runs here on the caller's thread.
void PcmPipe::plug()
{
    RouteHandler route;
    {
        std::lock_guard lock(mutex_);
        if (plugged_)
            return;
        plugged_ = true;
        ++connection_;
        route = route_;
    }
    device_.reset();
    device_.sim().replug();
    if (route)
        route(true);
}

void PcmPipe::unplug()
{
    RouteHandler route;
    {
        std::lock_guard lock(mutex_);
        if (!plugged_)
            return;
        plugged_ = false;
        ++connection_;
        // Samples not yet delivered are dropped, so an answer being played breaks off at the next
        // buffer.
        queue_.clear();
        route = route_;
    }
    device_.sim().trace().add(QStringLiteral("key: pulled out"));
    if (route)
        route(false);
}

bool PcmPipe::idle() const
{
    std::lock_guard lock(mutex_);
    return queue_.empty();
}

std::uint64_t PcmPipe::answerSamples() const
{
    std::lock_guard lock(mutex_);
    return answerSamples_;
}

std::uint64_t PcmPipe::deliveredBuffers() const
{
    std::lock_guard lock(mutex_);
    return delivered_;
}

}  // namespace keysim
