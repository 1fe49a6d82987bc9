#pragma once

#include "tools/keysim/Card.h"
#include "tools/keysim/PacketCodec.h"
#include "tools/keysim/SecureChannel.h"
#include "tools/keysim/Trace.h"

#include <QByteArray>

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace keysim {

// What a scripted fault does to one answer.
enum class AnswerFault {
    None,
    Drop,        // the command runs, the answer is never sent
    CorruptCrc,  // the frame's CRC is wrong
    Truncate,    // the answer's sound stops half way
    Reject,      // status FF, the command does not run
    Stale,       // the command runs, the previous answer is sent instead
    Delay,       // the answer comes late (KeySimConfig::faultDelaySeconds)
    Unplug,      // the key is pulled out half way through the answer
};

struct KeySimConfig {
    CardConfig card;            // copied into the card; change it later through withCard()
    RsaKey makerKey;            // its public half is the phone's setting
    QByteArray fixedSessionKey; // 8 bytes for known-answer tests; empty: random
    // Answers longer than this travel in parts fetched by sub-frame requests.
    int partSize = 512;
    // > 0: replies with more data than this answer 61 xx, the rest comes by GET RESPONSE.
    int getResponseChunk = 0;
    // A batch reply normally ends with the last response's status word, which
    // is also the exchange's status; true appends that status word once more.
    bool repeatBatchStatus = false;
    double faultDelaySeconds = 3.0;
};

// The key behind the modem: request packets in, answer packets out.
// Thread-safe; the card and its configuration may be changed between exchanges
// through withCard().
class KeySim {
public:
    struct Answer {
        QByteArray packet;
        AnswerFault fault = AnswerFault::None;
        double delaySeconds = 0;
    };

    explicit KeySim(KeySimConfig config);

    // Nothing when the key does not answer (malformed packet, dropped answer).
    std::optional<Answer> handle(const QByteArray& requestPacket);

    // The same key without the packet layer (the Bluetooth front): one
    // command or batch body in, the answer's data out (the session-key
    // block in clear, else enciphered); nothing when the key refuses it
    // (no session key yet). Faults are the front's own.
    std::optional<QByteArray> command(const QByteArray& body, bool batch);
    // The identification answer: 09, the model identity, their XOR.
    QByteArray identification();

    // Faults applied to the next answers, one each, in order.
    void injectFault(AnswerFault fault, int times = 1);
    // Power cycle: the card forgets its state and the session key.
    void replug();

    template <typename F>
    auto withCard(F&& fn)
    {
        std::lock_guard lock(mutex_);
        return fn(card_);
    }
    Trace& trace() { return trace_; }
    const SecureChannel& channel() const { return channel_; }

private:
    std::optional<Answer> handleLocked(const PacketCodec::Request& request);
    std::optional<QByteArray> commandLocked(const QByteArray& body, bool batch);
    QByteArray runPlain(const QByteArray& plain, bool batch);
    QByteArray splitForGetResponse(const QByteArray& reply);
    std::optional<Answer> reply(quint8 type, const QByteArray& data, AnswerFault fault);
    Answer packetAnswer(const QByteArray& packet, AnswerFault fault) const;

    KeySimConfig config_;
    mutable std::mutex mutex_;
    Trace trace_;
    Card card_;
    SecureChannel channel_;
    std::deque<AnswerFault> faults_;
    QByteArray lastPacket_;
    std::vector<QByteArray> parts_;
    quint8 partsType_ = 0;
    QByteArray pendingResponse_;  // GET RESPONSE: the data still to come plus the final status
};

}  // namespace keysim
