#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/services/ByteStreamDevice.h"

#include <QByteArray>
#include <QString>

#include <memory>

inline const QString EADSessionDataReceivedNotification = QStringLiteral("EADSessionDataReceivedNotification");

// The session with the accessory key under its protocol: opens and closes it
// and moves bytes through its streams. Main thread only.
class EADSessionController {
public:
    EADSessionController(kit::services::ByteStreamDevice& accessories, kit::services::ByteStreamAccessory accessory,
                         QString protocolString);
    ~EADSessionController();
    EADSessionController(const EADSessionController&) = delete;
    EADSessionController& operator=(const EADSessionController&) = delete;

    bool _openSession();
    void _closeSession();
    bool isOpen() const { return session_ != nullptr; }

    void writeData(const QByteArray& bytes);
    // The first `length` pending bytes, or nothing while fewer wait.
    QByteArray readData(qsizetype length);
    qsizetype readBytesAvailable() const { return readData_.size(); }

    const kit::services::ByteStreamAccessory& accessory() const { return accessory_; }
    const QString& protocolString() const { return protocolString_; }

private:
    void _writeData();
    void _readData();
    void handleEvent(kit::services::ByteStreamEvent event);

    kit::services::ByteStreamDevice& accessories_;
    const kit::services::ByteStreamAccessory accessory_;
    const QString protocolString_;
    std::unique_ptr<kit::services::ByteStreamSession> session_;
    kit::core::Subscription events_;
    QByteArray writeData_;
    QByteArray readData_;
    kit::core::WeakPtrFactory<EADSessionController> weakFactory_{this};
};
