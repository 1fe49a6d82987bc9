/*
 * Implements the client's end of a simulated stream. Writes go straight to the device, whose
 * settings decide how much is taken; incoming bytes collect in a buffer until read. Events are
 * posted, never raised from inside the call, and are dropped if the session has closed or gone by
 * the time they run. Closing is final.
 */
#include "kit/test/FakeByteStreamSession.h"

#include "kit/core/RunLoop.h"
#include "kit/test/FakeByteStreamDevice.h"

#include <algorithm>
#include <cstring>

namespace kit::test {

using kit::services::ByteStreamEvent;

FakeByteStreamSession::FakeByteStreamSession(kit::core::WeakPtr<FakeByteStreamDevice> device,
                                             std::uint64_t connectionId)
    : device_(std::move(device)), connectionId_(connectionId)
{
    // Posted, so the creator has time to call observe() before the first event.
    post(ByteStreamEvent::SpaceAvailable);
}

FakeByteStreamSession::~FakeByteStreamSession()
{
    // The members are still alive in this body, so the device can compare and drop this session.
    close();
}

bool FakeByteStreamSession::hasSpaceAvailable() const
{
    return open_ && device_ && !device_->writesRefused();
}

std::int64_t FakeByteStreamSession::write(const std::uint8_t* bytes, std::size_t count)
{
    if (!open_ || !device_ || device_->failsWrites())
        return -1;
    // Zero means no room for now, unlike -1 for an error. No event is queued here to say when
    // writing may go on.
    if (device_->writesRefused())
        return 0;
    const std::size_t taken = std::min(count, device_->writeLimit());
    const QByteArray chunk(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(taken));
    // With a limit of 4, a write of 10 returns 4 and queues an event, so the client knows to offer
    // the other 6.
    if (taken < count)
        post(ByteStreamEvent::SpaceAvailable);
    device_->written(chunk);
    return static_cast<std::int64_t>(taken);
}

bool FakeByteStreamSession::hasBytesAvailable() const
{
    return open_ && !input_.isEmpty();
}

std::int64_t FakeByteStreamSession::read(std::uint8_t* buffer, std::size_t max)
{
    if (!open_)
        return -1;
    // With 10 bytes waiting and a max of 4, 4 are returned and 6 stay. No new event announces the
    // rest, so a client should check hasBytesAvailable() again. An empty buffer gives 0.
    const std::size_t n = std::min(max, static_cast<std::size_t>(input_.size()));
    std::memcpy(buffer, input_.constData(), n);
    input_.remove(0, static_cast<qsizetype>(n));
    return static_cast<std::int64_t>(n);
}

kit::core::Subscription FakeByteStreamSession::observe(std::function<void(ByteStreamEvent)> handler)
{
    return observers_.add(std::move(handler));
}

void FakeByteStreamSession::close()
{
    if (!open_)
        return;
    // Cleared first: it makes a second close() do nothing and silences events already queued.
    open_ = false;
    input_.clear();
    observers_.clear();
    if (device_)
        device_->sessionClosed(this);
}

void FakeByteStreamSession::receive(const QByteArray& bytes)
{
    if (!open_)
        return;
    input_.append(bytes);
    post(ByteStreamEvent::BytesAvailable);
}

void FakeByteStreamSession::end()
{
    if (open_)
        post(ByteStreamEvent::EndEncountered);
}

void FakeByteStreamSession::post(ByteStreamEvent event)
{
    kit::core::RunLoop::main().post([weak = weak(), event] {
        if (FakeByteStreamSession* s = weak.get(); s && s->open_)
            s->observers_.notify(event);
    });
}

}  // namespace kit::test
