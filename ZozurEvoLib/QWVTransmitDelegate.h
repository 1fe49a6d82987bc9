#pragma once

// How the key's presence monitor tells its listener that a key came or went.
class QWVTransmitDelegate {
public:
    virtual ~QWVTransmitDelegate() = default;
    virtual void didTheDeviceConnected() = 0;
    virtual void didTheDeviceDisconnected() = 0;
};
