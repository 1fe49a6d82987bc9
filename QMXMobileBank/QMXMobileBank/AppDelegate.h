#pragma once

#include "QMXMobileBank/QMXMobileBank/Platform/QMXMapService.h"

#include <memory>

// Starts the outside SDKs when launching finishes and pauses the map views
// while the application is inactive. Creates no window or screen.
class AppDelegate {
public:
    // Always true: a failed map start does not stop the launch.
    bool didFinishLaunching();
    void registerMapService();
    void registerSharingKit();
    void initializePlat();

    void applicationWillResignActive();
    void applicationDidBecomeActive();

    // The map SDK's network-state callback (0: connected); diagnostics only.
    void onGetNetworkState(int code);

    const QMXMapService* mapService() const { return map_.get(); }

private:
    std::unique_ptr<QMXMapService> map_;
};
