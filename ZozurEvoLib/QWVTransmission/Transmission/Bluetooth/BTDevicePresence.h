#pragma once

// What the Bluetooth device tells the presence monitor: the key came, went,
// or its session opened while the monitor still thought it absent.
class BTDevicePresence {
public:
    virtual ~BTDevicePresence() = default;
    virtual bool isBTConnected() const = 0;
    virtual void setIsBTConnected(bool connected) = 0;
    virtual void callBackBTConnectedMethod() = 0;
    virtual void callBackBTDisconnectedMethod() = 0;
};
