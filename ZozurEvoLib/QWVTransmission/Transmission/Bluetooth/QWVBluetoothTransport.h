#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/BTDevicePresence.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/CCIDTransmission.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/DeviceManager.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransport.h"
#include "kit/core/WeakPtr.h"

#include <atomic>

// Transport type 3: the card commands and the secure channel over the
// Bluetooth key's CCID frames. The identification handshake becomes a get of
// Bluetooth parameter paramType. It keeps the key's presence itself: a
// disconnect, or a new session with the key, asks for a new session key
// before the next secured command.
// Made on the main thread, like the device under it.
class QWVBluetoothTransport final : public QWVTransport, public BTDevicePresence {
public:
    // protocol: the key's accessory protocol; empty takes the setting.
    explicit QWVBluetoothTransport(kit::services::ByteStreamDevice& accessories =
                                       kit::services::ByteStreamDevice::shared(),
                                   const QString& protocol = {});
    ~QWVBluetoothTransport() override;

    std::uint32_t es_transmit(const std::uint8_t* send, std::uint32_t sendLen, std::uint8_t* recv,
                              std::uint32_t* recvLen, int timeoutMs, bool isHandshake, bool isMulApdu,
                              std::uint8_t paramType, bool isAppendProtocolHeader) override;
    bool isNeedGetSessionKey() override;
    void pause(double seconds) override;

    // Ends the running exchange (or the next one) with the stop value.
    void stopTransmit() { stop_ = true; }

    bool isBTConnected() const override { return connected_; }
    void setIsBTConnected(bool connected) override { connected_ = connected; }
    void callBackBTConnectedMethod() override;
    void callBackBTDisconnectedMethod() override;

    DeviceManager& manager() { return manager_; }
    CCIDTransmission& transmission() { return transmission_; }

    static QString protocolSetting();

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> needSessionKey_{true};
    std::atomic<std::uint64_t> sessionsSeen_{0};
    DeviceManager manager_;
    CCIDTransmission transmission_;
    kit::core::WeakPtrFactory<QWVBluetoothTransport> weakFactory_{this};
};
