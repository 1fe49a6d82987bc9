/*
 * Carries one command to the Bluetooth key and collects its whole answer. send() chooses the
 * request by isSetParam and paramType, tries() repeats it after a time-out, exchange() joins the
 * frames of a chained answer, and oneFrame() reads until a single frame can be judged. Results
 * rise as plain numbers with 0 for success, so a nonzero value from a lower step ends the step
 * above it. The stop flag belongs to the owner and is taken between attempts, not inside one.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/CCIDTransmission.h"

#include "kit/core/NotificationCenter.h"

#include <algorithm>

namespace {

constexpr int kTries = 3;

// A waiting frame (status 0x80) is dropped by its own length, so that the
// answer behind it is read instead of the waiting frame again.
void dropWaitingFrame(QByteArray& buffer)
{
    // The caller has already seen a full header here, which lengthField() and the clamp below both
    // need.
    const qint64 length = CCIDHelper::lengthField(buffer);
    // A length of 1 in a 30-byte buffer drops 11 bytes and leaves 19. The 64-bit sum keeps a huge
    // length field from wrapping, and the lower bound makes sure each call removes something, so
    // the reading loop moves on.
    const qint64 n = std::clamp<qint64>(CCIDHelper::kHeaderSize + length, CCIDHelper::kHeaderSize, buffer.size());
    buffer.remove(0, static_cast<qsizetype>(n));
}

}  // namespace

CCIDTransmission::CCIDTransmission(DeviceManager& manager, std::atomic<bool>& stop)
    : manager_(manager), stop_(stop)
{
    background_ = kit::core::NotificationCenter::defaultCenter().observe(
        QWVDidEnterBackgroundNotification, nullptr,
        [](const kit::core::Notification&) { QWVEnterBackground = true; });
}

// timeoutMs is in milliseconds, while the steps below take seconds.
std::uint32_t CCIDTransmission::send(const QByteArray& command, QByteArray& recv, float timeoutMs, bool isMultiAPDU,
                                     bool isSetParam, std::uint8_t paramType)
{
    const double timeout = timeoutMs / 1000.0;
    if (isSetParam) {
        switch (paramType) {
        case 0: return setParam(command, recv, timeout);
        case 1: return setBluetoothParam(command, recv, timeout);
        case 2:
        // Types 2 and 3 are reads: command is not used, and the type itself becomes the one-byte
        // parameter.
        case 3: return getBluetoothParam(QByteArray(1, static_cast<char>(paramType)), recv, timeout);
        // Another type sends nothing and leaves recv as it was.
        default: return QWVValue(QWVCcidCode::Ok);
        }
    }
    return tries([&] { return apdu_send(command, recv, timeout, isMultiAPDU); });
}

// The callable is run anew for each attempt, so a repeat builds its frame again instead of
// resending the old one.
template <class Exchange>
std::uint32_t CCIDTransmission::tries(Exchange exchange)
{
    for (int i = 0; i < kTries; ++i) {
        // Taking the flag clears it, so one request ends one command. A request set while the last
        // attempt runs stays for the next command.
        if (stop_.exchange(false))
            return QWVValue(QWVCcidCode::Stopped);
        const std::uint32_t r = exchange();
        // Success and failures other than a time-out are final.
        if (r != QWVValue(QWVCcidCode::TimeOut))
            return r;
    }
    return QWVValue(QWVCcidCode::TimeOut);
}

std::uint32_t CCIDTransmission::setParam(const QByteArray& param, QByteArray& recv, double timeout)
{
    return tries([&] { return setSysParam(param, recv, timeout); });
}

std::uint32_t CCIDTransmission::setBluetoothParam(const QByteArray& param, QByteArray& recv, double timeout)
{
    return tries([&] { return setBtParam(param, recv, timeout); });
}

std::uint32_t CCIDTransmission::getBluetoothParam(const QByteArray& param, QByteArray& recv, double timeout)
{
    return tries([&] { return getBtParam(param, recv, timeout); });
}

std::uint32_t CCIDTransmission::apdu_send(const QByteArray& apdu, QByteArray& recv, double timeout, bool isMultiAPDU)
{
    return exchange(CCIDHelper::CCID_send_block_command(apdu, isMultiAPDU ? 1 : 0), true, recv, timeout);
}

std::uint32_t CCIDTransmission::setSysParam(const QByteArray& param, QByteArray& recv, double timeout)
{
    return exchange(CCIDHelper::CCID_set_key_command(param), false, recv, timeout);
}

std::uint32_t CCIDTransmission::setBtParam(const QByteArray& param, QByteArray& recv, double timeout)
{
    return exchange(CCIDHelper::CCID_set_bt_command(param), false, recv, timeout);
}

std::uint32_t CCIDTransmission::getBtParam(const QByteArray& param, QByteArray& recv, double timeout)
{
    const QByteArray frame = CCIDHelper::CCID_get_bt_command(param);
    // Nothing reaches the device in this case, and as this is no time-out it is not tried again.
    if (frame.isEmpty())
        return QWVValue(QWVCcidCode::CommandFailed);
    return exchange(frame, false, recv, timeout);
}

std::uint32_t CCIDTransmission::sendEx(const QByteArray&, QByteArray&, double)
{
    return QWVValue(QWVCcidCode::Ok);
}

void CCIDTransmission::cleanup()
{
    manager_.cleanup();
}

// recv is appended to only on success. tries() passes the same recv to each attempt, so parts of a
// failed one must not stay in it.
std::uint32_t CCIDTransmission::exchange(const QByteArray& frame, bool apdu, QByteArray& recv, double timeout)
{
    // A chained answer is fetched frame by frame and handed on only whole.
    QByteArray answer;
    QByteArray request = frame;
    for (int frames = 1;; ++frames) {
        QByteArray data;
        QWVCcidCode parsed = QWVCcidCode::Ok;
        // Two results come back: the return value tells whether a frame was obtained, parsed tells
        // what that frame said.
        if (const std::uint32_t r = oneFrame(request, apdu, timeout, data, parsed))
            return r;
        if (parsed == QWVCcidCode::CommandFailed || parsed == QWVCcidCode::CheckError
            || parsed == QWVCcidCode::LowBattery)
            return QWVValue(parsed);
        // A NextFrame answer carries data too, so it is added before the chain is tested.
        answer.append(data);
        if (parsed != QWVCcidCode::NextFrame)
            break;
        // Tested only when another frame is due: a chain that ends with frame 64 passes, one that
        // still continues there is refused.
        if (frames >= kMaxFrames || answer.size() > kMaxAnswer)
            return QWVValue(QWVCcidCode::ChainTooLong);
        request = CCIDHelper::CCID_get_next_frame_data();
    }
    recv.append(answer);
    return QWVValue(QWVCcidCode::Ok);
}

// Sends the frame once, then keeps reading into the same buffer until an answer is complete. data
// and parsed are set only when Ok is returned.
std::uint32_t CCIDTransmission::oneFrame(const QByteArray& frame, bool apdu, double timeout, QByteArray& data,
                                         QWVCcidCode& parsed)
{
    QByteArray buffer;
    if (const std::uint32_t r = manager_.send(frame, buffer, timeout))
        return r;
    for (;;) {
        // With less than a header the status byte at index 7 may not be there yet.
        if (buffer.size() >= CCIDHelper::kHeaderSize) {
            CCIDHelper::Error error;
            const auto got = apdu ? CCIDHelper::CCID_recv_apdu_command(buffer, &error)
                                  : CCIDHelper::CCID_recv_bt_command(buffer, &error);
            if (error.code == QWVCcidCode::SequenceError) {
                // A stale answer is thrown away with all that came with it; the empty buffer then
                // leads to the read below.
                buffer.clear();
                continue;
            }
            if (error.code != QWVCcidCode::NotWhole) {
                data = got.value_or(QByteArray());
                parsed = error.code;
                return QWVValue(QWVCcidCode::Ok);
            }
            // NotWhole has two causes. A waiting frame is dropped and the rest parsed at once, as
            // the real answer may already be behind it; a partial frame stays and needs more
            // bytes.
            if (static_cast<std::uint8_t>(buffer[7]) == CCIDHelper::kStatusMoreTime) {
                dropWaitingFrame(buffer);
                continue;
            }
        }
        if (buffer.size() > kMaxAnswer + CCIDHelper::kHeaderSize + 2)
            return QWVValue(QWVCcidCode::CheckError);  // no frame of ours is that long
        // No bytes to send, only more to collect. The timeout is given afresh to each call, so the
        // total wait can exceed it.
        if (const std::uint32_t r = manager_.send({}, buffer, timeout))
            return r;
    }
}
