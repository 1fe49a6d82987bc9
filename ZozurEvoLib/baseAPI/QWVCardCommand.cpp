/*
 * Builds card commands, sends them singly or in batches and reads the answers, up to the wait for
 * the user's key press. An APDU is encoded by im_BuildSafeAPDU and sent by im_Transmit, which
 * splits off the status word; a batch grows through QWVAppendRecord and goes out through
 * QWVExchangeBatch, where parseMultiAPDU gives each answer a slot. Success has two forms: the
 * transmit functions and QWVExchangeBatch return the status word Ok, while building, appending,
 * parsing, SetScreenState and WaitingForKeyDown return 0. Display requests arrive in atomics and
 * are served between polls.
 */
#include "ZozurEvoLib/baseAPI/QWVCardCommand.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransport.h"
#include "ZozurEvoLib/baseAPI/QWVApiCode.h"
#include "ZozurEvoLib/baseAPI/QWVChannelCode.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "ZozurEvoLib/baseAPI/QWVSecureChannel.h"
#include "ZozurEvoLib/baseAPI/QWVStatusTable.h"
#include "ZozurEvoLib/baseAPI/QWVSignUi.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"

#include <cstring>

// The first two are one-shot requests that WaitingForKeyDown takes and clears in one step.
// lastSwitchOn holds the orientation in force, 1 for reversed and 0 for normal.
std::atomic<std::uint8_t> isScreenNomal{0};
std::atomic<std::uint8_t> isScreenReverse{0};
std::atomic<std::uint8_t> lastSwitchOn{0};

namespace {

constexpr double kPollPause = 1.0;
constexpr double kDefaultKeyPressDeadline = 120.0;

// Keeps the low byte only and checks no bounds; the caller must have made sure of the room.
void put(std::uint8_t* out, std::uint32_t& at, std::uint32_t v)
{
    out[at++] = static_cast<std::uint8_t>(v);
}

// Lc and Le take the same form: none, one byte, or 00 HH LL from 256 on.
std::uint32_t lengthBytes(std::uint32_t v)
{
    return v == 0 ? 0 : v < 256 ? 1 : 3;
}

// For example, 3 becomes 03, 300 becomes 00 01 2C and 0 writes nothing.
void putLength(std::uint8_t* out, std::uint32_t& at, std::uint32_t v)
{
    const std::uint32_t n = lengthBytes(v);
    if (n == 1) {
        put(out, at, v);
    } else if (n == 3) {
        put(out, at, 0);
        put(out, at, v >> 8);
        put(out, at, v);
    }
}

}  // namespace

// On entry *len is the room in out, on success the encoded length. Nothing is written until all
// the checks have passed, so a refused command leaves out and *len as they were.
std::uint32_t im_BuildSafeAPDU(const APDU& a, std::uint8_t* out, std::uint32_t* len)
{
    if (!out || !len)
        return QWVValue(QWVLibraryCode::EncodeFailed);
    if (a.lc > 0xFFFF || a.le > 0xFFFF || a.data.size() != a.lc)
        return QWVValue(QWVLibraryCode::EncodeFailed);
    std::uint32_t need = 4 + lengthBytes(a.lc) + a.lc + lengthBytes(a.le);
    // With neither data nor a reply length, a zero byte closes the four header bytes. That keeps
    // the shortest command at 5 bytes, the least that AppendAPDU accepts.
    if (a.lc == 0 && a.le == 0)
        need = 5;
    if (*len < need)
        return QWVValue(QWVLibraryCode::EncodeFailed);
    std::uint32_t at = 0;
    put(out, at, a.cla);
    put(out, at, a.ins);
    put(out, at, a.p1);
    put(out, at, a.p2);
    putLength(out, at, a.lc);
    if (a.lc) {
        std::memcpy(out + at, a.data.data(), a.lc);
        at += a.lc;
    }
    putLength(out, at, a.le);
    if (a.lc == 0 && a.le == 0)
        put(out, at, 0);
    *len = at;
    return 0;
}

// Puts a two-byte length, high byte first, before the command. A 5-byte command in an empty batch
// is stored as 00 05 and its bytes, and *batchLen becomes 7. A refused command changes neither the
// batch nor its length.
std::uint32_t AppendAPDU(std::uint8_t* batch, std::uint32_t capacity, std::uint32_t* batchLen,
                         const std::uint8_t* command, std::uint32_t commandLen)
{
    if (!batch || !batchLen || !command || commandLen < 5 || commandLen > 0xFFFF)
        return QWVValue(QWVLibraryCode::BadArgument);
    // The first test keeps the subtraction in the second from wrapping below zero.
    if (*batchLen > capacity || capacity - *batchLen < commandLen + 2)
        return QWVValue(QWVLibraryCode::BadArgument);
    std::uint8_t* at = batch + *batchLen;
    at[0] = static_cast<std::uint8_t>(commandLen >> 8);
    at[1] = static_cast<std::uint8_t>(commandLen);
    std::memcpy(at + 2, command, commandLen);
    *batchLen += commandLen + 2;
    return 0;
}

// batch must have room for QWV_BATCH_CAPACITY bytes, since that constant and not a parameter is
// the limit here. Start with *batchLen at 0 and add the commands in the order they are to run.
std::uint32_t QWVAppendRecord(std::uint8_t* batch, std::uint32_t* batchLen, const APDU& apdu)
{
    std::uint8_t encoded[QWV_BATCH_CAPACITY];
    std::uint32_t n = sizeof encoded;
    if (im_BuildSafeAPDU(apdu, encoded, &n) != 0)
        return QWVValue(QWVLibraryCode::EncodeFailed);
    return AppendAPDU(batch, QWV_BATCH_CAPACITY, batchLen, encoded, n);
}

// Splits a batch reply into one slot per answer, status word included. The reply 00 02 90 00 00 05
// AA BB CC gives slot 0 the bytes 90 00; the second entry announces 5 with 3 left, so AA BB CC is
// copied and 90 00 added. A reply that cannot be split leaves *count at 0, while a bad status
// inside an answer is returned with *count and the slots filled.
std::uint32_t parseMultiAPDU(std::uint8_t (*slot)[QWV_SLOT_SIZE], std::uint32_t* slotLens, std::uint32_t maxSlots,
                             std::uint32_t* count, const std::uint8_t* reply, std::uint32_t replyLen)
{
    if (!reply || replyLen == 0 || !slot || !slotLens || !count)
        return QWVValue(QWVLibraryCode::BadArgument);
    *count = 0;
    std::uint32_t n = 0;
    std::uint32_t pos = 0;
    while (pos < replyLen) {
        if (replyLen - pos < 2)
            return QWVValue(QWVChannelCode::Malformed);
        const std::uint32_t entry = (static_cast<std::uint32_t>(reply[pos]) << 8) | reply[pos + 1];
        // A zero length ends the list; what follows it is not read.
        if (entry == 0)
            break;
        pos += 2;
        // Every response carries at least its status word; the last one's
        // status word is the exchange's own and has been taken off the reply.
        if (entry < 2)
            return QWVValue(QWVChannelCode::Malformed);
        const std::uint32_t left = replyLen - pos;
        std::uint32_t copy = entry;
        if (entry > left) {
            // Only the last answer may run past the end, and by exactly the two status bytes taken
            // off earlier.
            if (entry - left != 2)
                return QWVValue(QWVChannelCode::Malformed);
            copy = left;
        }
        if (entry > QWV_SLOT_SIZE || n >= maxSlots)
            return QWVValue(QWVLibraryCode::ReplyTooLarge);
        std::memcpy(slot[n], reply + pos, copy);
        slotLens[n] = entry;
        ++n;
        pos += copy;
    }
    if (n == 0)
        return QWVValue(QWVChannelCode::Malformed);
    // The exchange reached the parser with status 90 00.
    slot[n - 1][slotLens[n - 1] - 2] = 0x90;
    slot[n - 1][slotLens[n - 1] - 1] = 0x00;
    *count = n;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint8_t sw1 = slot[i][slotLens[i] - 2];
        const std::uint8_t sw2 = slot[i][slotLens[i] - 1];
        // 90 01 passes as success beside 90 00. The first other status, in batch order, becomes
        // the result.
        if (sw1 != 0x90 || (sw2 != 0x00 && sw2 != 0x01))
            return (static_cast<std::uint32_t>(sw1) << 8) | sw2;
    }
    return 0;
}

// Returns the card's status word, or the error of the exchange if no usable reply came. A plain
// reply 01 02 03 90 00 gives 0x9000, the data 01 02 03 and *replyLen 3.
std::uint32_t im_Transmit(const std::uint8_t* command, std::uint32_t len, std::uint8_t* reply,
                          std::uint32_t* replyLen, int timeoutMs, bool batch)
{
    std::uint8_t plain[QWV_TRANSMIT_REPLY];
    std::uint32_t plainLen = sizeof plain;
    const std::uint32_t r = im_SendToCOS(command, len, plain, &plainLen, timeoutMs, batch);
    if (r != 0)
        return r;
    // Without this test the status indexes below would wrap round.
    if (plainLen < 2)
        return QWVValue(QWVLibraryCode::ReplyTooShort);
    const std::uint32_t sw = (static_cast<std::uint32_t>(plain[plainLen - 2]) << 8) | plain[plainLen - 1];
    // No card sends 00 00, and callers that pass the word on would read it as
    // their own success code.
    if (sw == 0)
        return QWVValue(QWVChannelCode::Malformed);
    // *replyLen is the room on entry and the data length on return. With reply null only the
    // length is reported; with replyLen null the data is dropped.
    if (replyLen) {
        const std::uint32_t dataLen = plainLen - 2;
        // A reply that does not fit is refused whole, never cut.
        if (reply && dataLen > *replyLen) {
            *replyLen = dataLen;
            return QWVValue(QWVLibraryCode::ReplyTooLarge);
        }
        if (reply && dataLen)
            std::memcpy(reply, plain, dataLen);
        *replyLen = dataLen;
    }
    return sw;
}

std::uint32_t QWVExchangeBatch(const std::uint8_t* batch, std::uint32_t batchLen, std::uint8_t (*slot)[QWV_SLOT_SIZE],
                               std::uint32_t* slotLens, std::uint32_t maxSlots, std::uint32_t* count, bool* splitFailed)
{
    if (splitFailed)
        *splitFailed = false;
    std::uint8_t reply[QWV_TRANSMIT_REPLY];
    std::uint32_t replyLen = sizeof reply;
    const std::uint32_t sw = im_Transmit(batch, batchLen, reply, &replyLen, 0, true);
    if (sw != QWVValue(QWVStatusWord::Ok))
        return sw;
    // splitFailed lets the caller tell a failure found while reading the answers from one of the
    // exchange itself, where it stays false.
    if (const std::uint32_t parse = parseMultiAPDU(slot, slotLens, maxSlots, count, reply, replyLen)) {
        if (splitFailed)
            *splitFailed = true;
        return QWVBatchFailure(parse);
    }
    return QWVValue(QWVStatusWord::Ok);
}

std::uint32_t im_TransmitAPDU(const APDU& apdu, std::uint8_t* reply, std::uint32_t* replyLen, int timeoutMs)
{
    std::uint8_t encoded[QWV_BATCH_CAPACITY];
    std::uint32_t n = sizeof encoded;
    if (im_BuildSafeAPDU(apdu, encoded, &n) != 0)
        return QWVValue(QWVLibraryCode::EncodeFailed);
    return im_Transmit(encoded, n, reply, replyLen, timeoutMs, false);
}

std::uint32_t SetScreenState(std::uint8_t state)
{
    // Static, though the APDU copies the byte: state 1 sends the single data byte 01, any other
    // state sends the command without data.
    static const std::uint8_t reversed = 0x01;
    const APDU a = state == 1 ? APDU(0x80, 0xFC, 0x25, 0x00, 1, &reversed, 0) : APDU(0x80, 0xFC, 0x25, 0x00, 0, nullptr, 0);
    return im_TransmitAPDU(a, nullptr, nullptr, 0) == QWVValue(QWVStatusWord::Ok) ? 0
                                                                               : QWVValue(QWVApiCode::CommunicationError);
}

namespace {

void applyOrientation(std::uint8_t state)
{
    // A refused change to 0 sets lastSwitchOn back to 1 and the on-screen switch to on; a refused
    // change to 1 does the reverse. Both must move together to match the key's display.
    if (SetScreenState(state) == 0) {
        lastSwitchOn.store(state);
    } else {
        // The key keeps its display: the switch goes back to where it was.
        const std::uint8_t previous = state ? 0 : 1;
        lastSwitchOn.store(previous);
        QWVSignUi::restoreSignSwitch(previous == 1);
    }
}

void pauseBetweenPolls()
{
    if (QWVTransport* t = QWVTransport::shared())
        t->pause(kPollPause);
}

}  // namespace

// Polls until the key reports a decision, and returns 0 only for a confirmed press. The deadline
// is tested between rounds, so an exchange already running is not cut short.
std::uint32_t WaitingForKeyDown()
{
    kit::core::Clock& clock = kit::core::RunLoop::main().clock();
    const double deadline = clock.now()
                            + kit::core::Settings::shared().number(QStringLiteral("zozur.keyPress.deadlineSeconds"),
                                                                   kDefaultKeyPressDeadline);
    for (;;) {
        if (clock.now() >= deadline)
            return QWVValue(QWVLibraryCode::TimeOut);
        const bool toNormal = isScreenNomal.exchange(0) != 0;
        // When both requests are set, the one for normal is served first; the short circuit leaves
        // the other flag set for the next round.
        const bool toReversed = !toNormal && isScreenReverse.exchange(0) != 0;
        if (toNormal || toReversed) {
            applyOrientation(toNormal ? 0 : 1);
            QWVSignUi::signSwitchEnable();
            pauseBetweenPolls();
            continue;
        }
        std::uint8_t reply[256];
        std::uint32_t replyLen = sizeof reply;
        const std::uint32_t sw = im_TransmitAPDU(APDU(0x80, 0x36, 0x00, 0x00, 0, nullptr, 3), reply, &replyLen, 0);
        const QWVStatusMeaning answer = QWVStatusTable::read(sw).meaning;
        if (answer == QWVStatusMeaning::PressNotDecided || answer == QWVStatusMeaning::AwaitingPress) {
            pauseBetweenPolls();
            continue;
        }
        if (answer != QWVStatusMeaning::Success)
            return sw;
        if (replyLen < 1)
            return QWVValue(QWVChannelCode::Malformed);
        // These values are compared whole: 1 is the confirmed press, 8 the cancellation and 4 the
        // key's own time-out.
        switch (reply[0]) {
        case 1: return 0;
        case 8: return QWVValue(QWVLibraryCode::Cancelled);
        case 4: return QWVValue(QWVLibraryCode::TimeOut);
        default: break;
        }
        // With this bit set the next two bytes are a status word: 02 63 C2 returns 0x63C2. Any
        // value that matches neither form, such as 0, leads to another poll.
        if (reply[0] & 0x02) {
            if (replyLen < 3)
                return QWVValue(QWVChannelCode::Malformed);
            return (static_cast<std::uint32_t>(reply[1]) << 8) | reply[2];
        }
        pauseBetweenPolls();
    }
}
