#pragma once

// The simulated key's Bluetooth front on the far side of the byte-stream
// double: what the phone writes reaches the front, its answer frames come
// back as bursts on the manual clock.

#include "kit/test/FakeByteStreamDevice.h"
#include "tools/keysim/CcidFront.h"

#include <QStringList>

class KeySimCcidLink {
public:
    KeySimCcidLink(kit::test::FakeByteStreamDevice& device, keysim::CcidFront& front);
    ~KeySimCcidLink();
    KeySimCcidLink(const KeySimCcidLink&) = delete;
    KeySimCcidLink& operator=(const KeySimCcidLink&) = delete;

    // The key is paired and in range / goes away.
    void connect(const QString& protocol);
    void disconnect();
    std::uint64_t connectionId() const { return connectionId_; }

private:
    kit::test::FakeByteStreamDevice& device_;
    keysim::CcidFront& front_;
    std::uint64_t connectionId_ = 0;
};
