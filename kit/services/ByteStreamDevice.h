#pragma once

#include "kit/core/Subscription.h"
#include "kit/services/ByteStreamAccessory.h"
#include "kit/services/ByteStreamSession.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit::services {

// The platform's external accessories that talk through byte streams (a
// Bluetooth or cable accessory with named protocols). The desktop has no such
// stack: without an installed device nothing is ever connected.
class ByteStreamDevice {
public:
    using ConnectionHandler = std::function<void(const ByteStreamAccessory&, bool connected)>;

    virtual ~ByteStreamDevice() = default;

    virtual std::vector<ByteStreamAccessory> connectedAccessories() const = 0;
    // Connects and disconnects, delivered on the main run loop.
    [[nodiscard]] virtual kit::core::Subscription observeConnections(ConnectionHandler handler) = 0;
    // Nothing when the accessory is gone or does not speak the protocol.
    virtual std::unique_ptr<ByteStreamSession> openSession(std::uint64_t connectionId, const QString& protocol) = 0;

    // The first connected accessory that speaks the protocol.
    std::optional<ByteStreamAccessory> accessoryFor(const QString& protocol) const;

    // The installed device (not owned), or the built-in one with nothing connected.
    static ByteStreamDevice& shared();
    static void setShared(ByteStreamDevice* device);
};

}  // namespace kit::services
