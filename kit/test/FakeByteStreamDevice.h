#pragma once

#include "kit/core/ObserverList.h"
#include "kit/core/WeakPtr.h"
#include "kit/services/ByteStreamDevice.h"

#include <QByteArray>

#include <cstddef>
#include <functional>
#include <limits>

namespace kit::test {

class FakeByteStreamSession;

// Accessories that come and go as the test says, and a peer on the far side
// of their streams: every chunk the client writes reaches peer(); the peer's
// answers come back through deliver(), after a delay on the manual clock.
class FakeByteStreamDevice final : public kit::services::ByteStreamDevice {
public:
    FakeByteStreamDevice() = default;
    ~FakeByteStreamDevice() override;

    std::vector<kit::services::ByteStreamAccessory> connectedAccessories() const override { return accessories_; }
    [[nodiscard]] kit::core::Subscription observeConnections(ConnectionHandler handler) override;
    std::unique_ptr<kit::services::ByteStreamSession> openSession(std::uint64_t connectionId,
                                                                  const QString& protocol) override;

    // The accessory is plugged in (or paired) / goes away. Observers hear it
    // on the main run loop; its open session ends.
    kit::services::ByteStreamAccessory connect(const QString& name, const QStringList& protocols);
    void disconnect(std::uint64_t connectionId);

    void setPeer(std::function<void(const QByteArray&)> peer) { peer_ = std::move(peer); }
    // Bytes for the open session of the accessory, delaySeconds from now.
    void deliver(std::uint64_t connectionId, const QByteArray& bytes, double delaySeconds = 0);

    // Write behaviour: at most n bytes per write; no space at all; errors.
    void setWriteLimit(std::size_t n) { writeLimit_ = n; }
    void setRefuseWrites(bool refuse) { refuseWrites_ = refuse; }
    void setFailWrites(bool fail) { failWrites_ = fail; }

    const QByteArray& allWritten() const { return written_; }
    int sessionsOpened() const { return sessionsOpened_; }
    int openSessions() const { return static_cast<int>(sessions_.size()); }

    // For the sessions.
    std::size_t writeLimit() const { return writeLimit_; }
    bool writesRefused() const { return refuseWrites_; }
    bool failsWrites() const { return failWrites_; }
    void written(const QByteArray& chunk);
    void sessionClosed(FakeByteStreamSession* session);

private:
    void announce(const kit::services::ByteStreamAccessory& accessory, bool connected);

    std::vector<kit::services::ByteStreamAccessory> accessories_;
    std::vector<kit::core::WeakPtr<FakeByteStreamSession>> sessions_;
    kit::core::ObserverList<ConnectionHandler> observers_;
    std::function<void(const QByteArray&)> peer_;
    QByteArray written_;
    std::uint64_t nextId_ = 1;
    int sessionsOpened_ = 0;
    std::size_t writeLimit_ = std::numeric_limits<std::size_t>::max();
    bool refuseWrites_ = false;
    bool failWrites_ = false;
    kit::core::WeakPtrFactory<FakeByteStreamDevice> weakFactory_{this};
};

}  // namespace kit::test
