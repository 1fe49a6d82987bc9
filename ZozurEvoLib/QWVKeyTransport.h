#pragma once

#include <functional>

class QWVTransmitDelegate;
class QWVTransport;

// The API's side of the key transport entry: the transports by type, the
// selection the API makes before every call, and the presence monitor's
// listener. The application registers its transports at start-up.
class QWVKeyTransport {
public:
    enum Type { Accessory = 1, Audio = 2, Bluetooth = 3 };  // the transport entry's numbers

    // The transport of a type (not owned); nullptr removes it.
    static void setTransport(int type, QWVTransport* transport);
    // Makes the type's transport the one the card commands use (and the
    // transport entry's selected type); without one registered no key answers.
    static void setTransmitType(int type);

    // The presence monitor: installing a listener makes it report the
    // present state to that listener (not owned).
    using Monitor = std::function<void(QWVTransmitDelegate* listener)>;
    static void setPresenceMonitor(Monitor monitor);
    static void setDeviceDelegate(QWVTransmitDelegate* delegate);
    static void removeDeviceDelegate(QWVTransmitDelegate* delegate);

    // Stops the running exchange (the phone-call interrupt).
    static void setStopTransmit(std::function<void()> stop);
    static void stopTransmit();

    static void reset();  // tests
};
