/*
 * Forwards calls to the one BTDevice it owns; cleanup() closes the session but keeps the device
 * object, so device() stays valid until the manager is destroyed.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/DeviceManager.h"

DeviceManager::DeviceManager(kit::services::ByteStreamDevice& accessories, const QString& protocol)
    : device_(std::make_unique<BTDevice>(accessories, protocol))
{
}

std::uint32_t DeviceManager::send(const QByteArray& bytes, QByteArray& recv, double timeoutSeconds)
{
    return device_->send(bytes, recv, timeoutSeconds);
}

bool DeviceManager::deviceIsConnected() const
{
    return device_->deviceIsConnected();
}

int DeviceManager::cleanup()
{
    device_->closeSession();
    return 1;
}
