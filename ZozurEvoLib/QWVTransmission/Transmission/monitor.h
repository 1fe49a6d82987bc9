#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransmitDelegate.h"
#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/media/AudioRouteSource.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// A disconnected report for the current removal has been sent.
inline std::atomic<std::uint8_t> isSendDisconnected{0};

// Whether the key is attached: the audio route for the jack key, the
// Bluetooth device's reports for the other. Keeps the transport's flags and
// tells the one delegate, at most once a second for each kind of report.
class monitor {
public:
    // The process's monitor, made on first use and never destroyed.
    static monitor& theMonitor();
    // The audio route the monitor listens to (not owned; nullptr: none, the
    // key then counts as absent). Whoever installs it removes it before it dies.
    static void setRouteSource(kit::media::AudioRouteSource* source);
    // The route source installed now (the login panel watches the same one).
    static kit::media::AudioRouteSource* routeSource();

    int startMonitor();
    void ZozurEvoEvents(bool inserted);
    bool isHeadsetInOut();

    void callBackAudioConnectedMethod();
    void callBackAudioDisConnectedMethod();
    void callBackBTConnectedMethod();
    void callBackBTDisconnectedMethod();
    void doCallBackConnected();
    void doCallBackDisConnected();
    static bool isneedCallback(double previous, double now);
    static double GetCurrentTime();

    void setTheDelegate(kit::core::WeakPtr<QWVTransmitDelegate> delegate);
    void removeTheDelegate();

    bool isSetDelegate() const { return isSetDelegate_; }
    bool isAudioRegist() const { return isAudioRegist_; }
    bool isBTRegist() const { return isBTRegist_; }
    bool isAudioConnected() const { return isAudioConnected_; }
    void setIsAudioConnected(bool v) { isAudioConnected_ = v; }
    bool isBTConnected() const { return isBTConnected_; }
    void setIsBTConnected(bool v) { isBTConnected_ = v; }
    double PreCallConnectedTime() const { return preCallConnectedTime_; }
    void setPreCallConnectedTime(double t) { preCallConnectedTime_ = t; }
    double PrecallDisconnectedTime() const { return precallDisconnectedTime_; }
    void setPrecallDisconnectedTime(double t) { precallDisconnectedTime_ = t; }

private:
    friend class monitorTestApi;
    monitor() = default;
    void audioRouteChangeListenerCallback(kit::media::AudioRouteChange change);
    kit::media::AudioRoute route() const;

    std::atomic<bool> isSetDelegate_{false};
    std::atomic<bool> isAudioRegist_{false};
    std::atomic<bool> isBTRegist_{false};
    std::atomic<bool> isAudioConnected_{false};
    std::atomic<bool> isBTConnected_{false};
    std::atomic<double> preCallConnectedTime_{0};
    std::atomic<double> precallDisconnectedTime_{0};

    mutable std::recursive_mutex mutex_;  // the delegate, the route source
    kit::core::WeakPtr<QWVTransmitDelegate> delegate_;
    kit::media::AudioRouteSource* source_ = nullptr;
    kit::core::Subscription routeChanges_;
};

// The transport entry's doors to the monitor.
void setDeviceDelegate(kit::core::WeakPtr<QWVTransmitDelegate> delegate);
void removeDeviceDelegate();
