/*
 * Plays commands to one descriptor and feeds the bytes read from another to the input handler as
 * timed buffers. play() writes on the caller's thread and notes when the command ends; run(), on
 * its own thread, ticks once per buffer, collects answers and passes them on after that moment.
 * mutex_ guards input_, answers_ and playEnd_, while the flags are atomics.
 */
#include "kit/media/StreamAudioPort.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace kit::media {

namespace {

constexpr std::size_t kBuffer = 2048;
// 2048 / 48000 is about 42.7 ms, the length of one tick.
constexpr double kBufferSeconds = double(kBuffer) / 48000;

}  // namespace

// Non-blocking reads let run() take what has arrived and still keep its tick.
StreamAudioPort::StreamAudioPort(int toDevice, int fromDevice) : toDevice_(toDevice), fromDevice_(fromDevice)
{
    ::fcntl(fromDevice_, F_SETFL, ::fcntl(fromDevice_, F_GETFL) | O_NONBLOCK);
    thread_ = std::thread([this] { run(); });
}

StreamAudioPort::~StreamAudioPort()
{
    // run() looks at the flag once per tick, so the join lasts until the current tick is over.
    running_ = false;
    thread_.join();
}

bool StreamAudioPort::open(const Config&, Input input)
{
    std::lock_guard lock(mutex_);
    input_ = std::move(input);
    return true;
}

void StreamAudioPort::close()
{
    std::lock_guard lock(mutex_);
    input_ = nullptr;
    listening_ = false;
}

// Padding rounds up to whole blocks: 3000 samples give (3000 + 2047) / 2048 = 2 blocks, so 4096
// are written.
bool StreamAudioPort::play(Fill fill)
{
    std::vector<std::int16_t> samples = drain(fill, kBuffer);
    // Taken before padding: 22050 samples hold answers back for half a second.
    const auto playing = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(double(samples.size()) / 44100));
    {
        std::lock_guard lock(mutex_);
        playEnd_ = std::chrono::steady_clock::now() + playing;
    }
    // Played into an empty jack: nobody hears it.
    if (!plugged_)
        return true;
    // The other end reads whole blocks: the command's last block is filled up with silence.
    samples.resize((samples.size() + kBuffer - 1) / kBuffer * kBuffer, 0);
    const auto* bytes = reinterpret_cast<const char*>(samples.data());
    std::size_t left = samples.size() * sizeof(std::int16_t);
    while (left > 0) {
        // A write may take only part of the bytes; the loop goes on with the rest.
        const ssize_t n = ::write(toDevice_, bytes, left);
        if (n <= 0)
            return false;
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

AudioRoute StreamAudioPort::currentRoute() const
{
    return plugged_ ? AudioRoute::HeadsetWithMicrophone : AudioRoute::SpeakerAndMicrophone;
}

kit::core::Subscription StreamAudioPort::observe(Observer observer)
{
    return observers_.add(std::move(observer));
}

void StreamAudioPort::setPlugged(bool plugged)
{
    // Setting the same state again tells nobody.
    if (plugged_.exchange(plugged) == plugged)
        return;
    {
        std::lock_guard lock(mutex_);
        answers_.clear();
    }
    // Called after the lock is released, so an observer may call play() or open(), which take it.
    observers_.notify(plugged ? AudioRouteChange::NewDeviceAvailable : AudioRouteChange::OldDeviceUnavailable);
}

void StreamAudioPort::run()
{
    std::vector<std::int16_t> buffer(kBuffer);
    std::vector<char> bytes(1 << 16);
    // A read can end in the middle of a sample, so the half is kept for the next one. Bytes 0x34,
    // 0x12 make 0x1234. The pairing goes on while unplugged, so samples stay aligned after
    // replugging.
    bool odd = false;
    char oddByte = 0;
    auto next = std::chrono::steady_clock::now();
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kBufferSeconds));
    while (running_) {
        // Counted from the last due time, not from now, so delays do not add up.
        next += period;
        std::this_thread::sleep_until(next);
        for (;;) {
            const ssize_t n = ::read(fromDevice_, bytes.data(), bytes.size());
            if (n <= 0)
                break;
            std::lock_guard lock(mutex_);
            for (ssize_t i = 0; i < n; ++i) {
                if (odd) {
                    const auto lo = static_cast<unsigned char>(oddByte);
                    const auto hi = static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
                    if (plugged_)
                        answers_.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8))));
                } else {
                    oddByte = bytes[static_cast<std::size_t>(i)];
                }
                odd = !odd;
            }
        }
        std::lock_guard lock(mutex_);
        std::fill(buffer.begin(), buffer.end(), std::int16_t(0));
        // Before playEnd_ the answers stay queued and the buffer is silence; a short queue leaves
        // zeros at its end.
        if (std::chrono::steady_clock::now() >= playEnd_) {
            for (std::size_t i = 0; i < kBuffer && !answers_.empty(); ++i) {
                buffer[i] = answers_.front();
                answers_.pop_front();
            }
        }
        // The handler runs with mutex_ held: it may call pauseInput(), but not open(), close() or
        // play().
        if (listening_ && input_)
            input_(buffer.data(), buffer.size());
    }
}

}  // namespace kit::media
