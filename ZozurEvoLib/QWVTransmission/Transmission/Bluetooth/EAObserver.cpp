/*
 * Looks for the accessory that speaks the configured protocol and passes connection changes to
 * registered callbacks. Accessories already present are scanned once in the constructor; later
 * ones are seen only while at least one callback is registered, since the first addCallback()
 * starts the observation and removing the last ends it. A disconnect notifies but leaves the
 * controller in place.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/EAObserver.h"

#include "kit/core/Settings.h"

#include <algorithm>

QString EAObserver::protocolSetting()
{
    return kit::core::Settings::shared().string(QStringLiteral("zozur.accessory.protocol"));
}

EAObserver::EAObserver(kit::services::ByteStreamDevice& accessories, const QString& protocol)
    : accessories_(accessories), protocol_(protocol.isEmpty() ? protocolSetting() : protocol)
{
    for (const auto& a : accessories_.connectedAccessories()) {
        // The first match wins, as there is room for one controller.
        if (_tokenInserted(a) == 0)
            break;
    }
}

int EAObserver::_tokenInserted(const kit::services::ByteStreamAccessory& accessory)
{
    if (!accessory.speaks(protocol_))
        return -1;
    // The connection id decides identity. The same id keeps the controller with its session and
    // queues; a new id replaces it, and the old one closes its session as it is destroyed.
    if (controller_ && controller_->accessory().connectionId == accessory.connectionId)
        return 0;
    controller_ = std::make_unique<EADSessionController>(accessories_, accessory, protocol_);
    return 0;
}

void EAObserver::_accessoryDidConnect(const kit::services::ByteStreamAccessory& accessory)
{
    _tokenInserted(accessory);
    notify(&accessory, 1);
}

void EAObserver::_accessoryDidDisconnect(const kit::services::ByteStreamAccessory& accessory)
{
    notify(&accessory, 0);
}

// A callback removed during the walk is still called from the copy, so its userdata must stay
// valid until the round ends.
void EAObserver::notify(const void* source, int connected)
{
    // A callback may remove itself (or others) while the list is walked.
    const std::vector<ESDeviceCallback> snapshot = device_callbacks_;
    for (const ESDeviceCallback& c : snapshot) {
        if (c.callback())
            c.callback()(source, connected, c.userdata());
    }
}

int EAObserver::addCallback(ESDeviceCallbackFunction callback, void* userdata)
{
    // A newcomer hears at once of a key that is already there, with the observer as source instead
    // of an accessory record.
    if (callback && accessories_.accessoryFor(protocol_))
        callback(this, 1, userdata);
    device_callbacks_.emplace_back(callback, userdata);
    if (!connections_) {
        connections_ = accessories_.observeConnections(
            [weak = weakFactory_.getWeakPtr()](const kit::services::ByteStreamAccessory& a, bool connected) {
                EAObserver* o = weak.get();
                if (!o)
                    return;
                if (connected)
                    o->_accessoryDidConnect(a);
                else
                    o->_accessoryDidDisconnect(a);
            });
    }
    return 0;
}

int EAObserver::removeCallback(ESDeviceCallbackFunction callback, void* userdata)
{
    // Function and userdata together identify an entry. Only the first match goes, so a pair added
    // twice must be removed twice.
    const auto it = std::find_if(device_callbacks_.begin(), device_callbacks_.end(), [&](const ESDeviceCallback& c) {
        return c.callback() == callback && c.userdata() == userdata;
    });
    if (it == device_callbacks_.end())
        return -1;
    device_callbacks_.erase(it);
    if (device_callbacks_.empty())
        connections_.reset();
    return 0;
}
