#pragma once

// Told by the presence monitor that the key came or went.
class QWVTransmitDelegate {
public:
    virtual ~QWVTransmitDelegate() = default;
    virtual void didTheDeviceConnected() = 0;
    virtual void didTheDeviceDisconnected() = 0;
};
