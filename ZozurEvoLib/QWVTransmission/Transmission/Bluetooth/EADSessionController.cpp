/*
 * Moves bytes between callers and an accessory session through two queues. Outgoing bytes wait
 * until the stream has space; incoming ones gather until a listener, told by the notification,
 * takes them with readData(). Stream events drive both directions once _openSession() has
 * succeeded, and closing empties both queues.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/EADSessionController.h"

#include "kit/core/NotificationCenter.h"

namespace {

constexpr std::size_t kReadChunk = 128;

}  // namespace

EADSessionController::EADSessionController(kit::services::ByteStreamDevice& accessories,
                                           kit::services::ByteStreamAccessory accessory, QString protocolString)
    : accessories_(accessories), accessory_(std::move(accessory)), protocolString_(std::move(protocolString))
{
}

EADSessionController::~EADSessionController()
{
    _closeSession();
}

bool EADSessionController::_openSession()
{
    // A second call keeps the running session and its queued bytes.
    if (session_)
        return true;
    session_ = accessories_.openSession(accessory_.connectionId, protocolString_);
    if (!session_)
        return false;
    // The weak pointer lets an event that arrives after destruction be ignored.
    events_ = session_->observe([weak = weakFactory_.getWeakPtr()](kit::services::ByteStreamEvent e) {
        if (EADSessionController* c = weak.get())
            c->handleEvent(e);
    });
    return true;
}

void EADSessionController::_closeSession()
{
    // Events are released before the session is closed, so closing does not lead back into
    // handleEvent().
    events_.reset();
    if (session_)
        session_->close();
    session_.reset();
    writeData_.clear();
    readData_.clear();
}

void EADSessionController::writeData(const QByteArray& bytes)
{
    // Bytes may be queued before the session is open; they leave at a later space event or write.
    writeData_.append(bytes);
    _writeData();
}

void EADSessionController::_writeData()
{
    while (!writeData_.isEmpty() && session_ && session_->hasSpaceAvailable()) {
        const std::int64_t n = session_->write(reinterpret_cast<const std::uint8_t*>(writeData_.constData()),
                                               static_cast<std::size_t>(writeData_.size()));
        if (n <= 0)
            return;
        // A write may take only a part: of 300 queued bytes with 128 taken, 172 stay in order.
        // When nothing is taken, they wait for the next space event.
        writeData_.remove(0, static_cast<qsizetype>(n));
    }
}

void EADSessionController::_readData()
{
    if (session_)
        session_->readAvailable(readData_, kReadChunk);
    kit::core::NotificationCenter::defaultCenter().post(EADSessionDataReceivedNotification, this);
}

QByteArray EADSessionController::readData(qsizetype length)
{
    // All or nothing: asking for 10 bytes while 6 wait gives an empty array and leaves the 6 in
    // place.
    if (length <= 0 || readData_.size() < length)
        return {};
    QByteArray out = readData_.left(length);
    readData_.remove(0, length);
    return out;
}

void EADSessionController::handleEvent(kit::services::ByteStreamEvent event)
{
    switch (event) {
    case kit::services::ByteStreamEvent::SpaceAvailable: _writeData(); break;
    case kit::services::ByteStreamEvent::BytesAvailable: _readData(); break;
    case kit::services::ByteStreamEvent::ErrorOccurred:
    case kit::services::ByteStreamEvent::EndEncountered: break;
    }
}
