#pragma once

#include "kit/core/ObserverList.h"
#include "kit/core/WeakPtr.h"
#include "kit/services/ByteStreamSession.h"

#include <QByteArray>

namespace kit::test {

class FakeByteStreamDevice;

// A session of FakeByteStreamDevice: what the client writes goes to the
// device's peer; what the peer delivers waits here for read(). Events come on
// the main run loop, as the platform's stream events do.
class FakeByteStreamSession final : public kit::services::ByteStreamSession {
public:
    FakeByteStreamSession(kit::core::WeakPtr<FakeByteStreamDevice> device, std::uint64_t connectionId);
    ~FakeByteStreamSession() override;

    bool hasSpaceAvailable() const override;
    std::int64_t write(const std::uint8_t* bytes, std::size_t count) override;
    bool hasBytesAvailable() const override;
    std::int64_t read(std::uint8_t* buffer, std::size_t max) override;
    [[nodiscard]] kit::core::Subscription observe(std::function<void(kit::services::ByteStreamEvent)> handler) override;
    void close() override;
    bool isOpen() const override { return open_; }

    std::uint64_t connectionId() const { return connectionId_; }
    // Called by the device: bytes from the peer, and the accessory going away.
    void receive(const QByteArray& bytes);
    void end();
    kit::core::WeakPtr<FakeByteStreamSession> weak() { return weakFactory_.getWeakPtr(); }

private:
    void post(kit::services::ByteStreamEvent event);

    kit::core::WeakPtr<FakeByteStreamDevice> device_;
    std::uint64_t connectionId_;
    bool open_ = true;
    QByteArray input_;
    kit::core::ObserverList<std::function<void(kit::services::ByteStreamEvent)>> observers_;
    kit::core::WeakPtrFactory<FakeByteStreamSession> weakFactory_{this};
};

}  // namespace kit::test
