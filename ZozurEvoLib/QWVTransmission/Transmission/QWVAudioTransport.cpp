/*
 * Sends commands to the key through the audio manager, one at a time, and joins answers that come
 * in several blocks. es_send() checks the arguments, waits for its turn and runs audio_transmit(),
 * which unpacks each answer with takeAnswer() and asks for the next block while the answer says
 * more follows. Results inside are single bytes with 0 for success; es_send() translates the stop
 * value and passes other failures on as they are.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVAudioTransport.h"

#include "ZozurEvoLib/QWVKeyTransport.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransmitDelegate.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioManager.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioSessionCode.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransmitFlags.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransportCode.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/monitor.h"
#include "kit/core/RunLoop.h"

#include <cstring>

namespace {

constexpr std::uint8_t kBadAnswer = 1;
constexpr std::uint8_t kShortAnswer = 7;
constexpr std::uint8_t kStopped = 14;

}  // namespace

bool QWVAudioTransport::isNeedGetSessionKey()
{
    // Read and cleared in one step, so a set flag gives true to a single caller.
    return QWV_IsFirstTransmit.exchange(0) != 0;
}

void QWVAudioTransport::pause(double seconds)
{
    if (seconds <= 0)
        return;
    // A plain wait on the loop's own thread would hold up its events, so the loop is run for that
    // time instead.
    if (QWVAudioManager::onLoopThread())
        kit::core::RunLoop::main().runUntil([] { return false; }, seconds);
    else
        QWVTransport::pause(seconds);
}

std::uint32_t QWVAudioTransport::es_transmit(const std::uint8_t* send, std::uint32_t sendLen, std::uint8_t* recv,
                                             std::uint32_t* recvLen, int timeoutMs, bool isHandshake,
                                             bool isMulApdu, std::uint8_t, bool isAppendProtocolHeader)
{
    return es_send(send, sendLen, recv, recvLen, timeoutMs, isHandshake, isMulApdu, isAppendProtocolHeader);
}

// *recvLen is the capacity on entry and the answer's size on success; it is left unchanged on
// failure.
std::uint32_t QWVAudioTransport::es_send(const std::uint8_t* send, std::uint32_t sendLen, std::uint8_t* recv,
                                         std::uint32_t* recvLen, int timeoutMs, bool isHandshake, bool isMulApdu,
                                         bool isAppendProtocolHeader)
{
    if (!send || sendLen == 0 || !recvLen)
        return QWVValue(QWVTransportCode::BadArguments);
    // A longer APDU cannot be said by the packet's length: refused before
    // anything is sounded.
    if (isAppendProtocolHeader && !isHandshake && sendLen > kMaxApdu)
        return QWVValue(QWVTransportCode::BadArguments);

    // Waits without limit, looking every half second. Once the turn is taken, each way out must
    // call QWVEndTransmit(), or later commands would wait here forever.
    while (!QWVTryBeginTransmit())
        pause(0.5);
    monitor& m = monitor::theMonitor();
    // The monitor is started before transmit_type is read below.
    if (!m.isAudioRegist() && !m.isBTRegist())
        m.startMonitor();
    if (transmit_type.load() != 2) {
        QWVEndTransmit();
        return QWVValue(QWVTransportCode::NoDevice);
    }
    const std::vector<std::uint8_t> bytes(send, send + sendLen);
    std::vector<std::uint8_t> answer;
    // A negative timeout becomes 0; cast directly, -1 would turn into 4294967295.
    std::uint32_t r = audio_transmit(bytes, answer, static_cast<std::uint32_t>(std::max(timeoutMs, 0)), isHandshake,
                                     isMulApdu, isAppendProtocolHeader);
    // The turn is given back before the result is examined, as the answer is now in a local
    // vector.
    QWVEndTransmit();
    if (r == kStopped)
        r = QWVValue(QWVAudioSessionCode::Stopped);
    if (r != 0)
        return r;
    if (!recv || *recvLen < answer.size())
        return QWVValue(QWVTransportCode::BadArguments);
    if (!answer.empty())
        std::memcpy(recv, answer.data(), answer.size());
    *recvLen = static_cast<std::uint32_t>(answer.size());
    return 0;
}

// Checks one answer and appends its data to recv; a refused answer adds nothing. Byte 0 is the
// marker, bytes 1 and 2 hold the length L, byte 4 is the status and data starts at byte 5.
std::uint8_t QWVAudioTransport::takeAnswer(const std::vector<std::uint8_t>& a, bool isHandshake,
                                           std::vector<std::uint8_t>& recv, bool* more)
{
    *more = false;
    if (a.empty() || a[0] != 0x5F)
        return kBadAnswer;
    if (a.size() < 3)
        return kShortAnswer;
    // Only the low two bits of byte 1 count, so L is at most 1023: 0x01 and 0x04 give 260.
    std::uint32_t l = ((a[1] & 0x03u) << 8) | a[2];
    bool block = false;
    // The appended block must also lie inside the answer: with a small L the
    // length rule alone would reach past its end.
    if (isHandshake && a.size() > 8 && a.size() >= l + a[8] + 4 && a.size() >= 9u + a[8]) {
        // The block is its length byte plus a[8] bytes. With L 6 and a[8] 16, L becomes 23 and the
        // answer needs 26 bytes.
        l += a[8] + 1u;
        block = true;
    }
    if (a.size() < l + 3)
        return kShortAnswer;
    // L is tested first: at 4 or more, the size rule above guarantees that byte 4 exists. 0xFF
    // must be refused here because it also has the 0x80 bit that means more follows.
    if (l < 4 || a[4] == 0xFF)
        return kBadAnswer;
    // A block is copied with its length byte in front. Otherwise the last byte is left out: L 6
    // means 9 bytes, of which bytes 5 to 7 are data.
    if (block)
        recv.insert(recv.end(), a.begin() + 8, a.begin() + 9 + a[8]);
    else
        recv.insert(recv.end(), a.begin() + 5, a.begin() + 2 + l);
    *more = (a[4] & 0x80) != 0;
    return 0;
}

std::uint8_t QWVAudioTransport::audio_transmit(const std::vector<std::uint8_t>& send, std::vector<std::uint8_t>& recv,
                                               std::uint32_t timeoutMs, bool isHandshake, bool isMulApdu,
                                               bool isAppendProtocolHeader)
{
    // Each command steps the upper four bits: 0x20 becomes 0x30, and 0xF0 returns to 0.
    subframeCounter_ = subframeCounter_ == 0xF0 ? 0 : static_cast<std::uint8_t>(subframeCounter_ + 0x10);
    std::vector<std::uint8_t> a;
    const auto timeout = static_cast<float>(timeoutMs);
    if (const std::uint64_t r =
            QWVAudioManager::send(send, a, timeout, isHandshake, isMulApdu, false, isAppendProtocolHeader))
        return static_cast<std::uint8_t>(r & 0xFF);
    if (a.empty() || a[0] != 0x5F)
        return kBadAnswer;
    // Without the protocol header the caller gets the answer raw, marker included, and no further
    // blocks are fetched.
    if (!isAppendProtocolHeader) {
        recv.insert(recv.end(), a.begin(), a.end());
        return 0;
    }
    bool more = false;
    if (const std::uint8_t bad = takeAnswer(a, isHandshake, recv, &more))
        return bad;
    if (!more)
        return 0;
    for (int k = 1;; ++k) {
        // The limit ends the loop even if each answer claims that more follows.
        if (k > kMaxSubframes)
            return kBadAnswer;
        subframeCounter_ = subframeCounter_ == 0x0F ? 0 : static_cast<std::uint8_t>(subframeCounter_ + 1);
        // The cast keeps only the counter's low four bits, moved up: counter 0x32 gives 0x27.
        const auto s = static_cast<std::uint8_t>(subframeCounter_ * 16 + 7);
        const auto index = static_cast<std::uint8_t>(k);
        // The last byte is the XOR of the three before it: 0x27, 0x01 and index 2 give 0x24.
        const std::vector<std::uint8_t> request{0xF5, 0x54, 0x04, s, 0x01, index,
                                                static_cast<std::uint8_t>(s ^ 0x01 ^ index)};
        std::vector<std::uint8_t> part;
        if (const std::uint64_t r = QWVAudioManager::send(request, part, timeout, isHandshake, isMulApdu, true, true))
            return static_cast<std::uint8_t>(r & 0xFF);
        // Further blocks are read by the plain rule even in a handshake; only the first answer may
        // have the appended block.
        if (const std::uint8_t bad = takeAnswer(part, false, recv, &more))
            return bad;
        if (!more)
            return 0;
    }
}

void QWVAudioTransport::reportPresenceFromJack()
{
    // The function captures nothing and reads the jack when called, so a listener hears the state
    // of that moment, not of the installation.
    QWVKeyTransport::setPresenceMonitor([](QWVTransmitDelegate* listener) {
        if (monitor::theMonitor().isHeadsetInOut())
            listener->didTheDeviceConnected();
        else
            listener->didTheDeviceDisconnected();
    });
}
