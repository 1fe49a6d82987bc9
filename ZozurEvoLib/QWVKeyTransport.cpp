/*
 * Keeps one process-wide record of the registered transports, the presence monitor, its listener
 * and the stop action, with a mutex around every access. Selecting a type looks it up in the map
 * and publishes the result as the shared transport. Callbacks are copied under the lock and run
 * after its release, so they may call back into this class.
 */
#include "ZozurEvoLib/QWVKeyTransport.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransmitFlags.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransport.h"

#include <map>
#include <mutex>

namespace {

struct Entry {
    std::mutex mutex;
    std::map<int, QWVTransport*> transports;
    QWVKeyTransport::Monitor monitor;
    QWVTransmitDelegate* delegate = nullptr;
    std::function<void()> stop;
};

Entry& entry()
{
    static Entry e;
    return e;
}

}  // namespace

void QWVKeyTransport::setTransport(int type, QWVTransport* transport)
{
    std::lock_guard lock(entry().mutex);
    if (transport)
        entry().transports[type] = transport;
    else
        entry().transports.erase(type);
}

void QWVKeyTransport::setTransmitType(int type)
{
    QWVTransport* t = nullptr;
    {
        std::lock_guard lock(entry().mutex);
        auto it = entry().transports.find(type);
        if (it != entry().transports.end())
            t = it->second;
    }
    ::setTransmitType(static_cast<std::uint8_t>(type));
    // For an unregistered type t is still null here, and that null is passed on in place of the
    // previous selection.
    QWVTransport::setShared(t);
}

void QWVKeyTransport::setPresenceMonitor(Monitor monitor)
{
    std::lock_guard lock(entry().mutex);
    entry().monitor = std::move(monitor);
}

void QWVKeyTransport::setDeviceDelegate(QWVTransmitDelegate* delegate)
{
    Monitor monitor;
    {
        std::lock_guard lock(entry().mutex);
        entry().delegate = delegate;
        monitor = entry().monitor;
    }
    // With a null delegate only the stored pointer changes; the monitor is not called.
    if (monitor && delegate)
        monitor(delegate);
}

void QWVKeyTransport::removeDeviceDelegate(QWVTransmitDelegate* delegate)
{
    std::lock_guard lock(entry().mutex);
    // If listener B has already replaced A, a late removal of A leaves B installed.
    if (entry().delegate == delegate)
        entry().delegate = nullptr;
}

void QWVKeyTransport::setStopTransmit(std::function<void()> stop)
{
    std::lock_guard lock(entry().mutex);
    entry().stop = std::move(stop);
}

void QWVKeyTransport::stopTransmit()
{
    std::function<void()> stop;
    {
        std::lock_guard lock(entry().mutex);
        stop = entry().stop;
    }
    if (stop)
        stop();
}

void QWVKeyTransport::reset()
{
    std::lock_guard lock(entry().mutex);
    entry().transports.clear();
    entry().monitor = nullptr;
    entry().delegate = nullptr;
    entry().stop = nullptr;
}
