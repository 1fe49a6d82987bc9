/*
 * Keeps one process-wide accessory device and looks up accessories through it. The device is held
 * as a bare atomic pointer, so whoever installs one must keep it alive until another, or null,
 * takes its place. With null installed, callers get a built-in device that lists nothing and opens
 * no session.
 */
#include "kit/services/ByteStreamDevice.h"

#include <atomic>

namespace kit::services {

namespace {

class NoAccessories final : public ByteStreamDevice {
public:
    std::vector<ByteStreamAccessory> connectedAccessories() const override { return {}; }
    kit::core::Subscription observeConnections(ConnectionHandler) override { return {}; }
    std::unique_ptr<ByteStreamSession> openSession(std::uint64_t, const QString&) override { return nullptr; }
};

std::atomic<ByteStreamDevice*> g_device{nullptr};

}  // namespace

std::optional<ByteStreamAccessory> ByteStreamDevice::accessoryFor(const QString& protocol) const
{
    for (const ByteStreamAccessory& a : connectedAccessories()) {
        if (a.speaks(protocol))
            return a;
    }
    return std::nullopt;
}

ByteStreamDevice& ByteStreamDevice::shared()
{
    static NoAccessories none;
    ByteStreamDevice* d = g_device.load();
    return d ? *d : none;
}

void ByteStreamDevice::setShared(ByteStreamDevice* device)
{
    g_device.store(device);
}

}  // namespace kit::services
