#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/BTDevice.h"

#include <memory>

// Owner of the one Bluetooth device of a transport; the CCID transmission
// sends through it. Making it opens the device's session.
class DeviceManager {
public:
    DeviceManager(kit::services::ByteStreamDevice& accessories, const QString& protocol);

    std::uint32_t send(const QByteArray& bytes, QByteArray& recv, double timeoutSeconds);
    bool deviceIsConnected() const;
    // Closes the device's session; answers 1.
    int cleanup();

    BTDevice& device() { return *device_; }

private:
    std::unique_ptr<BTDevice> device_;
};
