#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/EADSessionController.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/ESDeviceCallback.h"
#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/services/ByteStreamDevice.h"

#include <memory>
#include <vector>

// Finds the accessory key (transport type 1) among the connected accessories
// by its protocol and keeps a session controller for it; registered C
// callbacks hear it come and go. Main thread only.
class EAObserver {
public:
    // protocol: the key's accessory protocol; empty takes the setting.
    explicit EAObserver(kit::services::ByteStreamDevice& accessories = kit::services::ByteStreamDevice::shared(),
                        const QString& protocol = {});

    // 0 when the accessory is the key (its controller kept or made), -1 otherwise.
    int _tokenInserted(const kit::services::ByteStreamAccessory& accessory);
    void _accessoryDidConnect(const kit::services::ByteStreamAccessory& accessory);
    void _accessoryDidDisconnect(const kit::services::ByteStreamAccessory& accessory);

    int addCallback(ESDeviceCallbackFunction callback, void* userdata);
    int removeCallback(ESDeviceCallbackFunction callback, void* userdata);
    int callbackCount() const { return static_cast<int>(device_callbacks_.size()); }

    EADSessionController* controller() const { return controller_.get(); }
    void setController(std::unique_ptr<EADSessionController> controller) { controller_ = std::move(controller); }

    static QString protocolSetting();

private:
    void notify(const void* source, int connected);

    kit::services::ByteStreamDevice& accessories_;
    const QString protocol_;
    std::vector<ESDeviceCallback> device_callbacks_;
    std::unique_ptr<EADSessionController> controller_;
    kit::core::Subscription connections_;
    kit::core::WeakPtrFactory<EAObserver> weakFactory_{this};
};
