/*
 * Cuts an incoming byte stream into frames, passes their contents to the simulator and returns the
 * answers as bursts, each with a delay in seconds. A frame is a ten-byte header, a body and a
 * check byte that is the XOR of everything before it. An answer too long for one frame is split:
 * the first piece goes out at once, the rest wait in chain_ until the other side asks for them.
 * Queued faults are used up one per frame that passes its check, and mostly alter the finished
 * answer.
 */
#include "tools/keysim/CcidFront.h"

namespace keysim {

namespace {

constexpr quint8 kBlock = 0x6F;
constexpr quint8 kParameter = 0x61;
constexpr quint8 kDataAnswer = 0x80;
constexpr quint8 kParameterAnswer = 0x81;
constexpr quint8 kWait = 0x80;
constexpr quint8 kFailed = 0x40;
constexpr quint8 kNextFrame = 0x10;
constexpr int kHeader = 10;

quint8 xorOf(const QByteArray& b)
{
    quint8 x = 0;
    for (char c : b)
        x ^= static_cast<quint8>(c);
    return x;
}

// Bytes 1 to 4, low byte first, hence the loop from the top. The caller must have at least five
// bytes.
quint32 lengthOf(const QByteArray& f)
{
    quint32 n = 0;
    for (int i = 4; i >= 1; --i)
        n = (n << 8) | static_cast<quint8>(f[i]);
    return n;
}

// Header, body, check; the length field counts the bytes after `counted`.
QByteArray build(quint8 type, quint8 battery, quint8 seq, quint8 status, quint8 chain, const QByteArray& body,
                 int counted)
{
    QByteArray f;
    f.append(static_cast<char>(type));
    f.append(QByteArray(4, '\0'));
    f.append(static_cast<char>(battery));
    f.append(static_cast<char>(seq));
    f.append(static_cast<char>(status));
    f.append('\0');
    f.append(static_cast<char>(chain));
    f.append(body);
    // The 1 stands for the check byte, which is appended later. Three data bytes give length 4 in
    // both answer kinds: 13 + 1 - 10 for parameters, 14 + 1 - 11 for APDU data with its spare
    // byte.
    const auto length = static_cast<quint32>(f.size() + 1 - counted);
    for (int i = 0; i < 4; ++i)
        f[1 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    // Must come last, since the check also covers the length field just filled in.
    f.append(static_cast<char>(xorOf(f)));
    return f;
}

QString hex(const QByteArray& b)
{
    return QString::fromLatin1(b.toHex(' ').toUpper());
}

}  // namespace

CcidFront::CcidFront(KeySim& sim, CcidFrontConfig config) : sim_(sim), config_(config)
{
    // At zero the loop that splits a long answer in handle would never advance.
    config_.frameData = std::max(1, config_.frameData);
}

QByteArray CcidFront::apduFrame(quint8 seq, quint8 chain, const QByteArray& data, quint8 battery)
{
    // Byte 10 is a spare byte that the length does not count.
    return build(kDataAnswer, battery, seq, 0, chain, QByteArray(1, '\0') + data, kHeader + 1);
}

QByteArray CcidFront::parameterFrame(quint8 seq, const QByteArray& data, quint8 battery)
{
    return build(kParameterAnswer, battery, seq, 0, 0, data, kHeader);
}

QByteArray CcidFront::statusFrame(quint8 seq, quint8 status)
{
    return build(kDataAnswer, 1, seq, status, 0, {}, kHeader);
}

void CcidFront::injectFault(CcidFault fault, int times)
{
    for (int i = 0; i < times; ++i)
        faults_.push_back(fault);
}

CcidFault CcidFront::nextFault()
{
    if (faults_.empty())
        return CcidFault::None;
    const CcidFault f = faults_.front();
    faults_.pop_front();
    return f;
}

// Bytes may come in any portions: an incomplete frame stays in input_ for the next call, and
// several frames in one call are answered in order.
std::vector<CcidFront::Burst> CcidFront::receive(const QByteArray& bytes)
{
    std::vector<Burst> out;
    input_.append(bytes);
    while (input_.size() >= kHeader) {
        const quint32 length = lengthOf(input_);
        // The length includes the check byte, so zero cannot be valid. After a bad length the
        // start of the next frame is unknown, so all buffered input goes.
        if (length == 0 || length > static_cast<quint32>(config_.maxRequest)) {
            sim_.trace().add(QStringLiteral("ccid: bad length %1, input dropped").arg(length));
            input_.clear();
            break;
        }
        const qsizetype size = kHeader + static_cast<qsizetype>(length);
        if (input_.size() < size)
            break;
        const QByteArray frame = input_.left(size);
        input_.remove(0, size);
        for (Burst& b : handle(frame))
            out.push_back(std::move(b));
    }
    return out;
}

std::vector<CcidFront::Burst> CcidFront::handle(const QByteArray& frame)
{
    // No answer is sent, and no queued fault is used up.
    if (xorOf(frame.left(frame.size() - 1)) != static_cast<quint8>(frame.back())) {
        sim_.trace().add(QStringLiteral("ccid: check failed, frame ignored"));
        return {};
    }
    const auto type = static_cast<quint8>(frame[0]);
    const auto seq = static_cast<quint8>(frame[6]);
    const QByteArray payload = frame.mid(kHeader, frame.size() - kHeader - 1);
    // Taken before the frame is examined, so a fault is spent even when the frame is then refused
    // with a plain failure status.
    const CcidFault fault = nextFault();
    // Answered before the command runs, so the simulator's state does not change. The other faults
    // act after it has run.
    if (fault == CcidFault::Failed) {
        sim_.trace().add(QStringLiteral("fault: ccid failed"));
        return {Burst{statusFrame(seq, kFailed), 0}};
    }

    if (type == kBlock && static_cast<quint8>(frame[8]) == kNextFrame) {
        sim_.trace().add(QStringLiteral("ccid: next frame"));
        if (chain_.empty())
            return {Burst{statusFrame(seq, kFailed), 0}};
        const QByteArray data = chain_.front();
        chain_.pop_front();
        // The chain byte is 0 for a whole answer, 1 for the first piece, 3 for a middle one and 2
        // for the last. With frameData 100, an answer of 250 bytes goes out as 100, 100 and 50
        // bytes marked 1, 3, 2.
        return withFault(fault, apduFrame(seq, chain_.empty() ? 2 : 3, data), seq);
    }
    if (type == kBlock) {
        // A new command discards the pieces of the previous answer that were not fetched.
        chain_.clear();
        if (static_cast<quint8>(frame[9]) != 0 || payload.isEmpty()) {
            // Nothing on the phone's side sends its commands in pieces.
            sim_.trace().add(QStringLiteral("ccid: chained or empty block refused"));
            return {Burst{statusFrame(seq, kFailed), 0}};
        }
        // The first payload byte is a mode, 1 for a batch and anything else for a single command;
        // the rest goes to the simulator.
        const bool batch = payload[0] == 1;
        const QByteArray body = payload.mid(1);
        sim_.trace().add(QStringLiteral("ccid: %1, %2 bytes").arg(batch ? QStringLiteral("batch") : QStringLiteral("command"))
                             .arg(body.size()));
        const auto data = sim_.command(body, batch);
        if (!data)
            return {Burst{statusFrame(seq, kFailed), 0}};
        QByteArray first = data->left(config_.frameData);
        for (qsizetype at = config_.frameData; at < data->size(); at += config_.frameData)
            chain_.push_back(data->mid(at, config_.frameData));
        if (!chain_.empty())
            sim_.trace().add(QStringLiteral("ccid: answer in %1 frames").arg(chain_.size() + 1));
        return withFault(fault, apduFrame(seq, chain_.empty() ? 0 : 1, first), seq);
    }
    if (type == kParameter) {
        const auto which = static_cast<quint8>(frame[7]);
        // An empty payload reads a parameter, and only number 2 can be read; any other payload is
        // stored.
        if (payload.isEmpty()) {
            sim_.trace().add(QStringLiteral("ccid: get parameter %1").arg(which));
            if (which != 2)
                return {Burst{statusFrame(seq, kFailed), 0}};
            return withFault(fault, parameterFrame(seq, sim_.identification()), seq);
        }
        sim_.trace().add(QStringLiteral("ccid: set %1 parameter ").arg(which == 1 ? QStringLiteral("Bluetooth")
                                                                                : QStringLiteral("system"))
                         + hex(payload));
        (which == 1 ? bluetoothParameter_ : systemParameter_) = payload;
        return withFault(fault, parameterFrame(seq, {}), seq);
    }
    sim_.trace().add(QStringLiteral("ccid: unknown frame type %1").arg(type));
    return {Burst{statusFrame(seq, kFailed), 0}};
}

std::vector<CcidFront::Burst> CcidFront::withFault(CcidFault fault, QByteArray frame, quint8 seq)
{
    // Renews the check byte after a deliberate change, so the receiver meets only the intended
    // fault and not a bad check as well.
    auto recheck = [](QByteArray& f) { f[f.size() - 1] = static_cast<char>(xorOf(f.left(f.size() - 1))); };
    switch (fault) {
    case CcidFault::None:
    case CcidFault::Failed: break;
    case CcidFault::Drop:
        sim_.trace().add(QStringLiteral("fault: ccid drop"));
        return {};
    case CcidFault::MoreTime:
        sim_.trace().add(QStringLiteral("fault: ccid more time"));
        return {Burst{statusFrame(seq, kWait), 0}, Burst{frame, config_.moreTimeSeconds}};
    case CcidFault::StaleSequence: {
        sim_.trace().add(QStringLiteral("fault: ccid stale sequence"));
        QByteArray stale = frame;
        // The sequence number wraps, so an answer to 0 is first sent with 255; the right frame
        // follows later.
        stale[6] = static_cast<char>(seq - 1);
        recheck(stale);
        return {Burst{stale, 0}, Burst{frame, config_.splitSeconds}};
    }
    case CcidFault::LowBattery:
        sim_.trace().add(QStringLiteral("fault: ccid low battery"));
        frame[5] = 0;
        recheck(frame);
        break;
    case CcidFault::BadCheck:
        sim_.trace().add(QStringLiteral("fault: ccid bad check"));
        // XOR with a nonzero value always changes the check byte, so the frame is sure to fail.
        frame[frame.size() - 1] = static_cast<char>(frame.back() ^ 0x5A);
        break;
    case CcidFault::Split: {
        sim_.trace().add(QStringLiteral("fault: ccid split"));
        // An odd length leaves the longer half for the second burst: 15 bytes go as 7 and 8.
        const qsizetype half = frame.size() / 2;
        return {Burst{frame.left(half), 0}, Burst{frame.mid(half), config_.splitSeconds}};
    }
    }
    return {Burst{frame, 0}};
}

}  // namespace keysim
