#include "tests/ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/KeySimCcidLink.h"

KeySimCcidLink::KeySimCcidLink(kit::test::FakeByteStreamDevice& device, keysim::CcidFront& front)
    : device_(device), front_(front)
{
    device_.setPeer([this](const QByteArray& chunk) {
        if (connectionId_ == 0)
            return;
        for (const keysim::CcidFront::Burst& b : front_.receive(chunk))
            device_.deliver(connectionId_, b.bytes, b.delaySeconds);
    });
}

KeySimCcidLink::~KeySimCcidLink()
{
    device_.setPeer(nullptr);
}

void KeySimCcidLink::connect(const QString& protocol)
{
    connectionId_ = device_.connect(QStringLiteral("EVO key"), {protocol}).connectionId;
}

void KeySimCcidLink::disconnect()
{
    if (connectionId_)
        device_.disconnect(connectionId_);
    connectionId_ = 0;
}
