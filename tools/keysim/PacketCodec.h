#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace keysim {

// The private-protocol packets inside the modem frame. Requests:
// F5 54+(L>>8) L type 00 data check (type 12 handshake, 13 one command,
// 14 a batch) and the sub-frame request F5 54 04 S 01 k check; answers:
// 5F (L>>8) L type status data check. The check is the XOR of the bytes
// from the type up to it.
class PacketCodec {
public:
    struct Request {
        enum class Kind { Handshake, Single, Batch, SubFrame };
        Kind kind = Kind::Single;
        quint8 type = 0;
        QByteArray payload;       // Single / Batch
        int handshakeCommand = 0; // Handshake: 1 repeat the last answer, 2, 3 identification
        int subFrameIndex = 0;    // SubFrame: 1, 2, ...
    };

    static constexpr quint8 kRejected = 0xFF;
    static constexpr quint8 kMoreParts = 0x80;
    static constexpr int kMaxAnswerData = 1020;  // ten-bit length minus type, status, check

    static std::optional<Request> parseRequest(const QByteArray& packet);
    static QByteArray answer(quint8 type, quint8 status, const QByteArray& data);

    // Batch bodies: each command (or response) preceded by its 2-byte big-endian length.
    static std::optional<std::vector<QByteArray>> splitBatch(const QByteArray& body);
    static QByteArray joinBatch(const std::vector<QByteArray>& entries);

    static quint8 check(const QByteArray& bytes, int from, int to);
};

}  // namespace keysim
