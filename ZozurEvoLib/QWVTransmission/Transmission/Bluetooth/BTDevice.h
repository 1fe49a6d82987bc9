#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/BTDevicePresence.h"
#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/services/ByteStreamDevice.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

inline const QString QWVSessionOpenCompleteNotification = QStringLiteral("QWVSessionOpenCompleteNotification");
inline const QString QWVSessionCloseCompleteNotification = QStringLiteral("QWVSessionCloseCompleteNotification");
// Posted by the application when it goes to the background.
inline const QString QWVDidEnterBackgroundNotification =
    QStringLiteral("UIApplicationDidEnterBackgroundNotification");

// Set when the application went to the background with the Bluetooth
// transport in use; the first connect report after it is not passed on.
extern std::atomic<bool> QWVEnterBackground;

// The link to the Bluetooth key: finds it among the byte-stream accessories by
// its protocol, opens a session, writes requests and collects answers with a
// time-out on the clock. Connects and disconnects go to the presence monitor.
// Made and destroyed on the main thread; send() may run on a worker.
class BTDevice {
public:
    // Device results.
    static constexpr std::uint32_t kOk = 0;
    static constexpr std::uint32_t kTimeOut = 82;
    static constexpr std::uint32_t kClosed = 12;

    BTDevice(kit::services::ByteStreamDevice& accessories, QString protocol,
             kit::core::WeakPtr<BTDevicePresence> monitor = {});
    ~BTDevice();
    BTDevice(const BTDevice&) = delete;
    BTDevice& operator=(const BTDevice&) = delete;

    void setMonitor(kit::core::WeakPtr<BTDevicePresence> monitor) { monitor_ = std::move(monitor); }

    bool openSession();
    bool closeSession();
    bool sessionIsOpen() const { return openCompleted_; }
    bool deviceIsConnected() const { return isConnected_; }
    // Sessions opened so far: a new one is a new link to the key, which
    // needs a new session key whether or not its loss was reported.
    std::uint64_t sessionsOpened() const { return sessionsOpened_; }

    // Sends the bytes (none: only receives) and appends what arrives first to
    // recv. Time-out 0 or less waits 2 s.
    std::uint32_t send(const QByteArray& bytes, QByteArray& recv, double timeoutSeconds);

    void writeData(const QByteArray& bytes);
    QByteArray readData(qsizetype length);
    qsizetype readBytesAvailable() const;
    void cleanup();

    // The hooks the accessory and application notifications reach.
    void didEnterBackground();
    void accessoryDidConnect(const kit::services::ByteStreamAccessory& accessory);
    void accessoryDidDisconnect(const kit::services::ByteStreamAccessory& accessory);
    void callBackConnected();

    bool isEnterBackground() const { return isEnterBackground_; }
    kit::core::WeakPtr<BTDevice> weak() { return weakFactory_.getWeakPtr(); }

private:
    std::uint32_t data_send(const QByteArray& bytes, QByteArray& recv, double timeoutSeconds);
    void waitDevice();
    void waitDeviceReOpen();
    void writePending();
    void readAvailable();
    void handleEvent(kit::services::ByteStreamEvent event);
    void postLater(const QString& name);

    kit::services::ByteStreamDevice& accessories_;
    const QString protocol_;
    std::atomic<bool> isCallBackConnected_{false};
    std::atomic<bool> isConnected_{false};
    std::atomic<bool> openCompleted_{false};
    std::atomic<bool> isEnterBackground_{false};
    std::atomic<std::uint64_t> sessionsOpened_{0};
    std::unique_ptr<kit::services::ByteStreamSession> session_;
    std::uint64_t connectionId_ = 0;
    QByteArray writeData_;
    QByteArray readData_;
    mutable std::mutex readLock_;
    std::recursive_mutex writeLock_;
    std::recursive_mutex deviceLock_;
    kit::core::WeakPtr<BTDevicePresence> monitor_;
    kit::core::Subscription sessionEvents_;
    kit::core::Subscription connections_;
    kit::core::Subscription background_;
    kit::core::WeakPtrFactory<BTDevice> weakFactory_{this};
};
