#pragma once

#include "kit/core/Settings.h"

namespace kit::test {

// Test fixture member: restores the settings when it goes away.
class SettingsScope {
public:
    SettingsScope() = default;
    ~SettingsScope() { kit::core::Settings::shared().reset(); }
    SettingsScope(const SettingsScope&) = delete;
    SettingsScope& operator=(const SettingsScope&) = delete;
};

}  // namespace kit::test
