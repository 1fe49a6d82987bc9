/*
 * Offers the transport interface over the CCID exchange and decides when a new session key is due.
 * es_transmit() wraps the caller's buffers, hands the command to transmission_ and copies the
 * answer back. Presence callbacks and the device's session count feed isNeedGetSessionKey(), and
 * the shared flags are atomic.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/QWVBluetoothTransport.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransportCode.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"

#include <cstring>

QString QWVBluetoothTransport::protocolSetting()
{
    return kit::core::Settings::shared().string(QStringLiteral("zozur.bluetooth.protocol"));
}

// transmission_ holds references to manager_ and stop_, so both must stay declared before it.
QWVBluetoothTransport::QWVBluetoothTransport(kit::services::ByteStreamDevice& accessories, const QString& protocol)
    : manager_(accessories, protocol.isEmpty() ? protocolSetting() : protocol), transmission_(manager_, stop_)
{
    manager_.device().setMonitor(kit::core::WeakPtr<BTDevicePresence>(weakFactory_.getWeakPtr()));
    // The device was made before the monitor was set, so its present state is read here instead of
    // waiting for a callback.
    connected_ = manager_.device().sessionIsOpen();
    sessionsSeen_ = manager_.device().sessionsOpened();
}

QWVBluetoothTransport::~QWVBluetoothTransport()
{
    // Another transport may have become the shared one and must then stay in place.
    if (QWVTransport::shared() == this)
        QWVTransport::setShared(nullptr);
}

std::uint32_t QWVBluetoothTransport::es_transmit(const std::uint8_t* send, std::uint32_t sendLen, std::uint8_t* recv,
                                                 std::uint32_t* recvLen, int timeoutMs, bool isHandshake,
                                                 bool isMulApdu, std::uint8_t paramType, bool)
{
    if (!send || sendLen == 0 || !recvLen)
        return QWVValue(QWVTransportCode::BadArguments);
    const QByteArray command(reinterpret_cast<const char*>(send), static_cast<qsizetype>(sendLen));
    QByteArray answer;
    const std::uint32_t r = transmission_.send(command, answer, static_cast<float>(timeoutMs), isMulApdu,
                                               isHandshake, paramType);
    if (r == QWVValue(QWVCcidCode::Stopped))
        return QWVValue(QWVTransportCode::Stopped);
    if (r != QWVValue(QWVCcidCode::Ok))
        return r;
    // *recvLen is the capacity on entry and the answer's size on success. By now the key has
    // carried out the command, so a buffer that is too small loses the answer.
    if (*recvLen < static_cast<std::uint32_t>(answer.size()) || (!recv && !answer.isEmpty()))
        return QWVValue(QWVTransportCode::BadArguments);
    if (!answer.isEmpty())
        std::memcpy(recv, answer.constData(), static_cast<std::size_t>(answer.size()));
    *recvLen = static_cast<std::uint32_t>(answer.size());
    return QWVValue(QWVTransportCode::Ok);
}

bool QWVBluetoothTransport::isNeedGetSessionKey()
{
    const std::uint64_t opened = manager_.device().sessionsOpened();
    // Computed before the return so that the new count is stored even when needSessionKey_ is
    // already set; otherwise one reconnect would ask for a key twice. With 1 seen and 2 opened it
    // is true once, then 2 equals 2.
    const bool newLink = sessionsSeen_.exchange(opened) != opened;
    return needSessionKey_.exchange(false) || newLink;
}

void QWVBluetoothTransport::pause(double seconds)
{
    kit::core::RunLoop& loop = kit::core::RunLoop::main();
    // The condition stays false, so the loop is run for the full time.
    if (loop.isManual())
        loop.runUntil([] { return false; }, seconds);
    else
        QWVTransport::pause(seconds);
}

void QWVBluetoothTransport::callBackBTConnectedMethod()
{
    connected_ = true;
}

void QWVBluetoothTransport::callBackBTDisconnectedMethod()
{
    connected_ = false;
    needSessionKey_ = true;
}
