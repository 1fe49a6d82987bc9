#pragma once

// The phone's side of the jack, written again for the tests from the phone's
// description (packets, the 44.1 kHz command sound, the chained DES channel,
// the PIN block, the third-generation answer decoder), sharing nothing with
// the key's code so that one misreading cannot pass on both sides.

#include "tools/keysim/KeySim.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <ostream>
#include <initializer_list>
#include <optional>
#include <vector>

// Readable failure messages for Qt values.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << b.toHex(' ').toUpper().toStdString();
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << l.join(QStringLiteral(" | ")).toStdString();
}

namespace keysim::test {

QByteArray apduPacket(const QByteArray& apdu, bool batch);
QByteArray handshakePacket(int command);
QByteArray subFrameRequest(quint8 sequence, int index);
QByteArray batchOf(std::initializer_list<QByteArray> commands);

// The command frame and its sound (lead-in, 300 lead bits, one 1 bit, the
// bytes with four 0 bits and one 1 bit each, 20 tail bits).
std::vector<std::int16_t> phoneSamples(const QByteArray& packet, bool trailer);

QByteArray desChain(const QByteArray& key, const QByteArray& data, bool encrypt);
QByteArray padCommand(const QByteArray& plain);
QByteArray unpadReply(const QByteArray& plain);
QByteArray rawPublic(const QByteArray& modulus, const QByteArray& exponent, const QByteArray& block);
// The RSA-enciphered PIN block for a public-key blob of the key.
std::optional<QByteArray> pinBlock(const QByteArray& blob, const QByteArray& text, const QByteArray& challenge);
// The batch reply split as the phone reads it: the last entry's status word
// is the exchange's own and comes back as 90 00.
std::vector<QByteArray> splitBatchReply(const QByteArray& dataWithoutStatus);

// The phone at the packet level, against a KeySim.
class Phone {
public:
    // The phone knows the model identity and the maker's public key (its settings).
    Phone(KeySim& key, QByteArray modelIdentity, QByteArray makerModulus, QByteArray makerExponent)
        : key_(key), model_(std::move(modelIdentity)), makerN_(std::move(makerModulus)), makerE_(std::move(makerExponent)) {}

    // One answer with its sub-frames joined (data only); nothing when the key
    // stays silent or rejects the packet.
    std::optional<QByteArray> exchange(const QByteArray& packet, quint8* status = nullptr);
    bool identify();
    bool openSession();
    // An enciphered command or batch; the plain reply (data and status word).
    std::optional<QByteArray> transmit(const QByteArray& command, bool batch = false);
    const QByteArray& sessionKey() const { return sessionKey_; }
    int subFrames() const { return subFrames_; }

private:
    KeySim& key_;
    QByteArray model_;
    QByteArray makerN_;
    QByteArray makerE_;
    QByteArray sessionKey_;
    quint8 counter_ = 0;
    int subFrames_ = 0;
};

// The phone's third-generation answer decoder (48 kHz input buffers), with
// its carry-over of unfinished answers between buffers.
class AnswerDecoder {
public:
    static constexpr int kOk = 0;
    static constexpr int kTooLong = 0x20020001;
    static constexpr int kSmallOutput = 0x20020002;
    static constexpr int kContinues = 0x20020003;
    static constexpr int kNoLead = 0x20020004;
    static constexpr int kNoStart = 0x20020005;
    static constexpr int kOverflow = 0x20020006;
    static constexpr int kCheck = 0x20020007;
    static constexpr int kFalseStart = 0x2002FFFF;

    int decode(const std::int16_t* samples, std::size_t count, QByteArray* out);
    std::size_t carried() const { return carry_.size(); }

private:
    int part(const std::vector<std::int16_t>& s, QByteArray* out, std::size_t* consumed);
    std::vector<std::int16_t> carry_;
};

}  // namespace keysim::test
