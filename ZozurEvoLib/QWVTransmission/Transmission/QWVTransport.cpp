#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransport.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<QWVTransport*> g_transport{nullptr};

constexpr std::uint32_t kNoDevice = 0x6001000D;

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
        return 0xFFFFFFFFu;
    QWVTransport* t = QWVTransport::shared();
    if (!t)
        return kNoDevice;
    return t->es_transmit(send, sendLen, recv, recvLen, timeoutMs, isHandshake, isMulApdu, paramType,
                          isAppendProtocolHeader);
}

bool isNeedGetSessionKey()
{
    QWVTransport* t = QWVTransport::shared();
    return t ? t->isNeedGetSessionKey() : true;
}
