#pragma once

#include "kit/core/Device.h"

namespace kit::test {

// Test fixture member: installs a profile, restores the default one when it
// goes away.
class DeviceProfileScope {
public:
    explicit DeviceProfileScope(const kit::core::DeviceProfile& p = kit::core::DeviceProfile())
    {
        kit::core::Device::setProfile(p);
    }
    ~DeviceProfileScope() { kit::core::Device::setProfile(kit::core::DeviceProfile()); }
    DeviceProfileScope(const DeviceProfileScope&) = delete;
    DeviceProfileScope& operator=(const DeviceProfileScope&) = delete;
};

}  // namespace kit::test
