/*
 * Keeps a byte-stream session to the key and runs request and answer exchanges over it. Stream
 * events move bytes between the session and two buffers, while send() queues a request, waits for
 * the read buffer to fill and takes what is there. deviceLock_ covers opening, closing and a whole
 * exchange; the buffers have locks of their own. Waits on the main thread turn its loop, so event
 * handlers and disconnects can run in the middle of a method, and state has to be tested again
 * after each wait. Accessory events open and close the session and reach the presence monitor,
 * partly after a delay.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/BTDevice.h"

#include "kit/core/NotificationCenter.h"
#include "kit/core/RunLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <thread>

std::atomic<bool> QWVEnterBackground{false};

namespace {

using kit::core::RunLoop;
using kit::services::ByteStreamEvent;

constexpr double kSettleSeconds = 0.5;
constexpr double kAfterSend = 0.05;
constexpr double kReportDelay = 0.5;
// While this delay runs, isCallBackConnected_ holds back disconnect reports, so a short drop of
// the link stays quiet.
constexpr double kConnectedReportDelay = 3.0;
constexpr double kReopenWait = 5.0;
constexpr double kSlice = 1.0;
constexpr double kDefaultTimeOut = 2.0;
constexpr std::size_t kReadChunk = 128;

double now()
{
    return RunLoop::main().clock().now();
}

// Waits up to `seconds` of clock time for pred. On the main thread (and in
// tests, on the manual clock) the main loop turns meanwhile, so the stream
// events that feed pred are handled; a worker thread waits in short slices
// while the main thread delivers them.
bool waitFor(const std::function<bool()>& pred, double seconds)
{
    RunLoop& loop = RunLoop::main();
    auto* app = QCoreApplication::instance();
    if (loop.isManual() || !app || QThread::currentThread() == app->thread())
        return loop.runUntil(pred, std::max(0.0, seconds));
    // pred is tested before the deadline, so a condition that already holds succeeds even with
    // zero or negative seconds. A pred that is constantly false makes this a plain pause.
    const double deadline = now() + seconds;
    while (!pred()) {
        if (now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

BTDevice::BTDevice(kit::services::ByteStreamDevice& accessories, QString protocol,
                   kit::core::WeakPtr<BTDevicePresence> monitor)
    : accessories_(accessories), protocol_(std::move(protocol)), monitor_(std::move(monitor))
{
    // Both subscriptions are in place before the first open, whose settling wait turns the loop
    // and may already deliver accessory events. The weak pointer makes a callback after
    // destruction do nothing.
    background_ = kit::core::NotificationCenter::defaultCenter().observe(
        QWVDidEnterBackgroundNotification, nullptr, [weak = weak()](const kit::core::Notification&) {
            if (BTDevice* d = weak.get())
                d->didEnterBackground();
        });
    connections_ = accessories_.observeConnections(
        [weak = weak()](const kit::services::ByteStreamAccessory& a, bool connected) {
            BTDevice* d = weak.get();
            if (!d)
                return;
            if (connected)
                d->accessoryDidConnect(a);
            else
                d->accessoryDidDisconnect(a);
        });
    openSession();
}

BTDevice::~BTDevice()
{
    sessionEvents_.reset();
    if (session_)
        session_->close();
}

bool BTDevice::openSession()
{
    std::lock_guard lock(deviceLock_);
    // True here means that a session object exists, not that it is ready: a connect event during
    // the settling wait below comes in again through this line. openCompleted_ tells when writing
    // may start. The lock is recursive because of such nested calls and because send() holds it
    // too.
    if (session_)
        return true;
    openCompleted_ = false;
    const auto accessory = accessories_.accessoryFor(protocol_);
    if (!accessory)
        return false;
    session_ = accessories_.openSession(accessory->connectionId, protocol_);
    if (!session_)
        return false;
    connectionId_ = accessory->connectionId;
    {
        std::lock_guard w(writeLock_);
        writeData_.clear();
    }
    sessionEvents_ = session_->observe([weak = weak()](ByteStreamEvent e) {
        if (BTDevice* d = weak.get())
            d->handleEvent(e);
    });
    // The key's radio needs a moment before the first write.
    waitFor([] { return false; }, kSettleSeconds);
    if (!session_)
        return false;  // the accessory went away meanwhile
    openCompleted_ = true;
    ++sessionsOpened_;
    // This is the one place that clears the flag, so a write held back by the background goes on
    // after a completed open.
    isEnterBackground_ = false;
    postLater(QWVSessionOpenCompleteNotification);
    isConnected_ = true;
    // Corrects a monitor that still has the key as absent, without going through its connected
    // callback.
    if (BTDevicePresence* m = monitor_.get(); m && !m->isBTConnected())
        m->setIsBTConnected(true);
    return openCompleted_;
}

bool BTDevice::closeSession()
{
    std::lock_guard lock(deviceLock_);
    // Closing without a session is harmless and also returns true.
    if (!session_) {
        openCompleted_ = false;
        return true;
    }
    // Events are cut off before the session goes, so no handler meets a half-closed one.
    sessionEvents_.reset();
    session_->close();
    session_.reset();
    connectionId_ = 0;
    {
        std::lock_guard w(writeLock_);
        writeData_.clear();
    }
    {
        std::lock_guard r(readLock_);
        readData_.clear();
    }
    openCompleted_ = false;
    postLater(QWVSessionCloseCompleteNotification);
    return true;
}

void BTDevice::postLater(const QString& name)
{
    // Posting from the main loop lets callers release their locks first; the notice is dropped if
    // the device is gone by then.
    RunLoop::main().after(kReportDelay, [weak = weak(), name] {
        if (BTDevice* d = weak.get())
            kit::core::NotificationCenter::defaultCenter().post(name, d);
    });
}

void BTDevice::waitDevice()
{
    if (openCompleted_)
        return;
    // Connected but not open means an open may be under way, so it gets up to 5 s. Without a
    // connection the monitor is told at once, unless a connect report is pending. Nothing is
    // returned: data_send looks at openCompleted_ again.
    if (isConnected_) {
        waitFor([this] { return openCompleted_.load(); }, kReopenWait);
        return;
    }
    if (!isCallBackConnected_) {
        if (BTDevicePresence* m = monitor_.get())
            m->callBackBTDisconnectedMethod();
    }
}

void BTDevice::waitDeviceReOpen()
{
    waitFor([this] { return !isEnterBackground_; }, kReopenWait);
}

std::uint32_t BTDevice::send(const QByteArray& bytes, QByteArray& recv, double timeoutSeconds)
{
    // The lock also covers the pause, so another thread's exchange cannot start inside it.
    std::lock_guard lock(deviceLock_);
    const std::uint32_t r = data_send(bytes, recv, timeoutSeconds);
    // The key's radio wants a pause between two exchanges.
    waitFor([] { return false; }, kAfterSend);
    return r;
}

std::uint32_t BTDevice::data_send(const QByteArray& bytes, QByteArray& recv, double timeoutSeconds)
{
    waitDevice();
    if (!openCompleted_)
        openSession();
    // Bytes queued for a closed session would reach the key with its next
    // session, long after their exchange gave up.
    if (!openCompleted_)
        return kClosed;
    // Bytes already in readData_ count as the answer, so a caller who wants a fresh one empties
    // the buffers with cleanup() first.
    if (!bytes.isEmpty())
        writeData(bytes);
    const double deadline = now() + (timeoutSeconds <= 0 ? kDefaultTimeOut : timeoutSeconds);
    // Waits in slices of at most 1 s and ends with the first bytes that arrive; a longer answer
    // needs further calls with no bytes to send. A time-out of 2.5 s with a silent key waits 1, 1
    // and 0.5 s, then gives kTimeOut. Bytes that come in right at the deadline are still appended
    // to recv, though the result is kTimeOut.
    while (openCompleted_) {
        waitFor([&] { return readBytesAvailable() > 0 || !openCompleted_ || now() >= deadline; },
                std::min(kSlice, deadline - now()));
        const QByteArray got = readData(readBytesAvailable());
        recv.append(got);
        const bool fired = now() >= deadline;
        if (fired)
            return kTimeOut;
        if (!got.isEmpty())
            break;
    }
    return openCompleted_ ? kOk : kClosed;
}

void BTDevice::writeData(const QByteArray& bytes)
{
    std::lock_guard lock(writeLock_);
    // Replaces the queue, so an unsent rest of an earlier request is dropped. The lock is
    // recursive because writePending takes it again.
    writeData_ = bytes;
    writePending();
}

void BTDevice::writePending()
{
    std::lock_guard lock(writeLock_);
    // Writes as much as the stream takes and leaves the rest for the next SpaceAvailable event. If
    // 300 bytes are queued and 128 are taken, 172 stay. A negative count drops the rest, as the
    // tail of a broken request is of no use.
    while (!writeData_.isEmpty()) {
        if (isEnterBackground_) {
            waitDeviceReOpen();
            if (isEnterBackground_)
                return;
        }
        if (!session_ || !session_->hasSpaceAvailable())
            return;
        const std::int64_t n = session_->write(reinterpret_cast<const std::uint8_t*>(writeData_.constData()),
                                               static_cast<std::size_t>(writeData_.size()));
        if (n < 0) {
            writeData_.clear();
            return;
        }
        if (n == 0)
            return;
        writeData_.remove(0, static_cast<qsizetype>(n));
    }
}

void BTDevice::readAvailable()
{
    if (!session_)
        return;
    QByteArray got;
    // Reading happens before readLock_ is taken, so the lock is held just for the append.
    session_->readAvailable(got, kReadChunk);
    std::lock_guard lock(readLock_);
    readData_.append(got);
}

QByteArray BTDevice::readData(qsizetype length)
{
    std::lock_guard lock(readLock_);
    // All or nothing: asking for 8 bytes with 5 held gives an empty array and leaves the 5 in
    // place.
    if (readData_.size() < length)
        return {};
    QByteArray out = readData_.left(length);
    readData_.remove(0, length);
    return out;
}

qsizetype BTDevice::readBytesAvailable() const
{
    std::lock_guard lock(readLock_);
    return readData_.size();
}

void BTDevice::cleanup()
{
    {
        std::lock_guard w(writeLock_);
        writeData_.clear();
    }
    std::lock_guard r(readLock_);
    readData_.clear();
}

void BTDevice::handleEvent(ByteStreamEvent event)
{
    switch (event) {
    case ByteStreamEvent::SpaceAvailable: writePending(); break;
    case ByteStreamEvent::BytesAvailable: readAvailable(); break;
    case ByteStreamEvent::ErrorOccurred:
    // Neither event closes the session; that is left to the accessory's disconnect.
    case ByteStreamEvent::EndEncountered: break;
    }
}

void BTDevice::didEnterBackground()
{
    isEnterBackground_ = true;
}

void BTDevice::accessoryDidConnect(const kit::services::ByteStreamAccessory& accessory)
{
    if (!accessory.speaks(protocol_))
        return;
    isConnected_ = true;
    {
        std::lock_guard r(readLock_);
        readData_.clear();
    }
    openSession();
    // One report stands for a burst of connects: with a report pending, a drop after 1 s and a
    // reconnect after 2 s give a single call at 3 s.
    if (!isCallBackConnected_) {
        isCallBackConnected_ = true;
        RunLoop::main().after(kConnectedReportDelay, [weak = weak()] {
            if (BTDevice* d = weak.get())
                d->callBackConnected();
        });
    }
}

void BTDevice::accessoryDidDisconnect(const kit::services::ByteStreamAccessory& accessory)
{
    // The connection id also counts, so the accessory behind the open session is recognised even
    // if it no longer lists the protocol.
    if (!accessory.speaks(protocol_) && accessory.connectionId != connectionId_)
        return;
    isConnected_ = false;
    {
        std::lock_guard r(readLock_);
        readData_.clear();
    }
    closeSession();
    if (!isCallBackConnected_ && !QWVEnterBackground) {
        if (BTDevicePresence* m = monitor_.get())
            m->callBackBTDisconnectedMethod();
    }
}

void BTDevice::callBackConnected()
{
    isCallBackConnected_ = false;
    // exchange reads and clears in one step, so one return from the background silences one
    // report.
    if (QWVEnterBackground.exchange(false))
        return;  // the reconnect after a return from the background is silent
    if (BTDevicePresence* m = monitor_.get())
        m->callBackBTConnectedMethod();
}
