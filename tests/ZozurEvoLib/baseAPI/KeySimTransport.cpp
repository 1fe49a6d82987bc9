/*
 * Stands in for the real transport by wrapping the caller's bytes in a packet, handing it to the
 * simulator and unpacking the answer. es_transmit checks its arguments, builds the packet, makes
 * up to three tries, then fetches sub-frames until the status byte has its top bit clear, and only
 * then copies the data out. The frame counter lives on between calls, as does the log of what was
 * sent. replug and isNeedGetSessionKey share one flag that tells the library to fetch a new
 * session key.
 */
#include "tests/ZozurEvoLib/baseAPI/KeySimTransport.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransportCode.h"

#include <cstring>

namespace {

constexpr std::uint32_t kRejected = 1;  // any other value is a failure
constexpr std::uint32_t kTimeOut = QWVValue(QWVTransportCode::TimeOut);
constexpr std::uint32_t kRemoved = QWVValue(QWVTransportCode::Removed);
constexpr std::uint32_t kBadArguments = QWVValue(QWVTransportCode::BadArguments);
constexpr int kTries = 3;

// XOR of the bytes from the given index to the end, 0 if there are none.
quint8 xorOf(const QByteArray& b, int from)
{
    quint8 x = 0;
    for (int i = from; i < b.size(); ++i)
        x ^= static_cast<quint8>(b[i]);
    return x;
}

struct Parsed {
    quint8 status = 0;
    QByteArray data;
};

// The ten-bit length counts what follows the first three bytes: one unread byte, the status, the
// data and a closing byte. For 5F 00 05 xx 00 90 00 cc it is 5, the size must be at least 8, and
// the data are the 5 - 3 = 2 bytes 90 00. A length below 4 would leave no data and is refused.
std::optional<Parsed> parseAnswer(const QByteArray& a)
{
    if (a.size() < 5 || static_cast<quint8>(a[0]) != 0x5F)
        return std::nullopt;
    const int l = ((static_cast<quint8>(a[1]) & 0x03) << 8) | static_cast<quint8>(a[2]);
    if (a.size() < l + 3 || l < 4)
        return std::nullopt;
    Parsed p;
    p.status = static_cast<quint8>(a[4]);
    p.data = a.mid(5, l - 3);
    return p;
}

}  // namespace

// The check covers the type and the body but not the three header bytes. Type 12 with body 00 01
// 01 has length 5 and gives F5 54 05 12 00 01 01 12.
QByteArray KeySimTransport::requestPacket(quint8 type, const QByteArray& body)
{
    const int length = static_cast<int>(body.size()) + 2;  // type, body, check
    QByteArray p;
    p.append('\xF5');
    p.append(static_cast<char>(0x54 + ((length >> 8) & 0x03)));
    p.append(static_cast<char>(length & 0xFF));
    p.append(static_cast<char>(type));
    p.append(body);
    p.append(static_cast<char>(xorOf(p, 3)));
    return p;
}

void KeySimTransport::replug()
{
    sim_.replug();
    needKey_ = true;
}

// Reading clears the flag, so the answer is true once after construction or a replug, and the
// caller has to act on it then.
bool KeySimTransport::isNeedGetSessionKey()
{
    const bool need = needKey_;
    needKey_ = false;
    return need;
}

std::uint32_t KeySimTransport::es_transmit(const std::uint8_t* send, std::uint32_t sendLen, std::uint8_t* recv,
                                           std::uint32_t* recvLen, int timeoutMs, bool isHandshake, bool isMulApdu,
                                           std::uint8_t, bool)
{
    if (!send || sendLen == 0)
        return kBadArguments;
    if (removed_)
        return kRemoved;
    const QByteArray bytes(reinterpret_cast<const char*>(send), static_cast<qsizetype>(sendLen));
    QByteArray packet;
    if (isHandshake) {
        packet = requestPacket(0x12, QByteArray(1, '\0') + bytes + QByteArray(1, '\x01'));
        sent_ << QStringLiteral("handshake");
    } else {
        // With the leading zero, the type and the check, 1020 bytes make a length of 1023, the
        // most that ten bits can hold.
        if (bytes.size() > 1020)
            return kBadArguments;
        packet = requestPacket(isMulApdu ? 0x14 : 0x13, QByteArray(1, '\0') + bytes);
        // Only the log label depends on this comparison; the packet is already built.
        sent_ << (bytes == QByteArray::fromHex("0047474B80") ? QStringLiteral("session key")
                  : isMulApdu                                 ? QStringLiteral("batch")
                                                              : QStringLiteral("command"));
    }
    counter_ = counter_ == 0xF0 ? 0 : static_cast<quint8>(counter_ + 0x10);
    // A time-out of 0 stands for 2 seconds, and the limit applies to one try, not to the whole
    // call.
    const double perTry = timeoutMs == 0 ? 2.0 : timeoutMs / 1000.0;

    std::optional<keysim::KeySim::Answer> answer;
    for (int t = 0; t < kTries; ++t) {
        answer = sim_.handle(packet);
        if (answer && answer->fault == keysim::AnswerFault::Unplug)
            return kRemoved;
        const bool garbled = answer
                             && (answer->fault == keysim::AnswerFault::CorruptCrc
                                 || answer->fault == keysim::AnswerFault::Truncate);
        // A late answer counts as lost, and the same packet goes out again.
        if (answer && !garbled && answer->delaySeconds <= perTry)
            break;
        if (garbled) {
            // Ask for the previous result from now on.
            packet = requestPacket(0x12, QByteArray::fromHex("000101"));
            sent_ << QStringLiteral("previous");
        }
        // Without this a garbled or late answer from the last try would be parsed below instead of
        // ending in a time-out.
        answer.reset();
    }
    if (!answer)
        return kTimeOut;
    auto parsed = parseAnswer(answer->packet);
    // 0xFF also has the top bit set, so it must be ruled out before the loop takes that bit as a
    // sign of more sub-frames.
    if (!parsed || parsed->status == 0xFF)
        return kRejected;
    QByteArray data = parsed->data;
    for (int k = 1; parsed->status & 0x80; ++k) {
        if (k > 64)
            return kRejected;
        counter_ = counter_ == 0x0F ? 0 : static_cast<quint8>(counter_ + 1);
        // Only the low half of the counter survives the cast: 0x11 * 16 + 7 = 0x117 is kept as
        // 0x17.
        const quint8 s = static_cast<quint8>(counter_ * 16 + 7);
        QByteArray req;
        req.append('\xF5');
        req.append('\x54');
        req.append('\x04');
        req.append(static_cast<char>(s));
        req.append('\x01');
        req.append(static_cast<char>(k));
        req.append(static_cast<char>(s ^ 0x01 ^ k));
        sent_ << QStringLiteral("sub-frame");
        // Sub-frames get a single try; a missing one fails the whole call.
        const auto part = sim_.handle(req);
        if (!part)
            return kTimeOut;
        parsed = parseAnswer(part->packet);
        if (!parsed || parsed->status == 0xFF)
            return kRejected;
        data += parsed->data;
    }
    // On entry *recvLen is the room in recv, on success the size of the data. The key has already
    // carried out the command when a short buffer is found here.
    if (!recv || !recvLen || *recvLen < static_cast<std::uint32_t>(data.size()))
        return kBadArguments;
    std::memcpy(recv, data.constData(), static_cast<std::size_t>(data.size()));
    *recvLen = static_cast<std::uint32_t>(data.size());
    return 0;
}
