/*
 * Simulates accessories and routes bytes between their sessions and the test. Client writes arrive
 * synchronously through written(), while connection news and peer answers go through the main run
 * loop. Callers own the sessions; the device keeps weak pointers to them, and a closing session
 * takes itself off the list. Posted tasks hold the device weakly too, so they do nothing once it
 * is gone.
 */
#include "kit/test/FakeByteStreamDevice.h"

#include "kit/core/RunLoop.h"
#include "kit/test/FakeByteStreamSession.h"

#include <algorithm>

namespace kit::test {

using kit::services::ByteStreamAccessory;

FakeByteStreamDevice::~FakeByteStreamDevice()
{
    // Clears the shared slot only if this device still fills it, so a device set later stays.
    if (&ByteStreamDevice::shared() == this)
        ByteStreamDevice::setShared(nullptr);
}

kit::core::Subscription FakeByteStreamDevice::observeConnections(ConnectionHandler handler)
{
    return observers_.add(std::move(handler));
}

std::unique_ptr<kit::services::ByteStreamSession> FakeByteStreamDevice::openSession(std::uint64_t connectionId,
                                                                                    const QString& protocol)
{
    const auto it = std::find_if(accessories_.begin(), accessories_.end(),
                                 [&](const ByteStreamAccessory& a) { return a.connectionId == connectionId; });
    // An unknown id and a protocol the accessory does not speak both give null, and neither counts
    // as an opened session.
    if (it == accessories_.end() || !it->speaks(protocol))
        return nullptr;
    auto session = std::make_unique<FakeByteStreamSession>(weakFactory_.getWeakPtr(), connectionId);
    sessions_.push_back(session->weak());
    ++sessionsOpened_;
    return session;
}

ByteStreamAccessory FakeByteStreamDevice::connect(const QString& name, const QStringList& protocols)
{
    ByteStreamAccessory a{nextId_++, name, protocols};
    accessories_.push_back(a);
    // The accessory is listed at once but announced later, so connectedAccessories() can show it
    // before observers hear of it.
    announce(a, true);
    return a;
}

void FakeByteStreamDevice::disconnect(std::uint64_t connectionId)
{
    const auto it = std::find_if(accessories_.begin(), accessories_.end(),
                                 [&](const ByteStreamAccessory& a) { return a.connectionId == connectionId; });
    if (it == accessories_.end())
        return;
    // Copied because erase() invalidates the iterator, and the announcement still needs the
    // details.
    const ByteStreamAccessory gone = *it;
    accessories_.erase(it);
    for (const auto& weak : sessions_) {
        // end() only posts an event, so no session leaves the list during this loop. The session
        // stays open until its owner closes it.
        if (FakeByteStreamSession* s = weak.get(); s && s->connectionId() == connectionId)
            s->end();
    }
    announce(gone, false);
}

void FakeByteStreamDevice::deliver(std::uint64_t connectionId, const QByteArray& bytes, double delaySeconds)
{
    kit::core::RunLoop::main().after(delaySeconds, [weak = weakFactory_.getWeakPtr(), connectionId, bytes] {
        FakeByteStreamDevice* d = weak.get();
        if (!d)
            return;
        // Sessions are looked up when the delay is over, not when deliver() is called: one closed
        // meanwhile gets nothing, one opened meanwhile does.
        for (const auto& s : d->sessions_) {
            if (FakeByteStreamSession* session = s.get(); session && session->connectionId() == connectionId)
                session->receive(bytes);
        }
    });
}

void FakeByteStreamDevice::written(const QByteArray& chunk)
{
    // Recorded before the peer runs, so a peer that reads allWritten() finds this chunk in it.
    written_.append(chunk);
    if (peer_)
        peer_(chunk);
}

void FakeByteStreamDevice::sessionClosed(FakeByteStreamSession* session)
{
    // Also sweeps out entries whose session is already gone, which keeps openSessions() exact.
    std::erase_if(sessions_, [session](const kit::core::WeakPtr<FakeByteStreamSession>& w) {
        return !w || w.get() == session;
    });
}

void FakeByteStreamDevice::announce(const ByteStreamAccessory& accessory, bool connected)
{
    kit::core::RunLoop::main().post([weak = weakFactory_.getWeakPtr(), accessory, connected] {
        if (FakeByteStreamDevice* d = weak.get())
            d->observers_.notify(accessory, connected);
    });
}

}  // namespace kit::test
