/*
 * Keeps the one process-wide transport pointer and forwards the free functions to whatever
 * transport is installed, giving a fixed answer when there is none.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransport.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransportCode.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Not owned: whoever installs a transport must keep it alive until it is replaced and forwarded
// calls have returned.
std::atomic<QWVTransport*> g_transport{nullptr};

}  // namespace

void QWVTransport::pause(double seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

QWVTransport* QWVTransport::shared()
{
    return g_transport.load();
}

void QWVTransport::setShared(QWVTransport* transport)
{
    g_transport.store(transport);
}

std::uint32_t es_transmit(const std::uint8_t* send, std::uint32_t sendLen, std::uint8_t* recv, std::uint32_t* recvLen,
                          int timeoutMs, bool isHandshake, bool isMulApdu, std::uint8_t paramType,
                          bool isAppendProtocolHeader)
{
    if (!send || sendLen == 0 || !recv || !recvLen)
        return QWVValue(QWVTransportCode::BadArguments);
    // Loaded once, so the null check and the call use the same pointer even if another thread
    // swaps the transport.
    QWVTransport* t = QWVTransport::shared();
    if (!t)
        return QWVValue(QWVTransportCode::NoDevice);
    return t->es_transmit(send, sendLen, recv, recvLen, timeoutMs, isHandshake, isMulApdu, paramType,
                          isAppendProtocolHeader);
}

bool isNeedGetSessionKey()
{
    QWVTransport* t = QWVTransport::shared();
    // Without a transport no session can exist, so a key counts as needed.
    return t ? t->isNeedGetSessionKey() : true;
}
