#pragma once

// The hidden server-choice screen. Its class-level seeding runs at start-up.
class VYKSettingViewController {
public:
    // Seeds "VYKIpConfig" and "VYKPublicIpConfig" in the user defaults when
    // absent or empty, then hands both values to the global state object.
    static void initConfig();
};
