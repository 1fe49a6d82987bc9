/*
 * Turns request packets into checked fields, builds answer packets, and packs or unpacks the
 * length-prefixed entries of a batch. Parsing and building share check(), the XOR over the bytes
 * from the type on. No state is kept between calls, and malformed input yields an empty optional.
 */
#include "tools/keysim/PacketCodec.h"

namespace keysim {

quint8 PacketCodec::check(const QByteArray& bytes, int from, int to)
{
    quint8 x = 0;
    for (int i = from; i < to; ++i)
        x ^= static_cast<quint8>(bytes[i]);
    return x;
}

std::optional<PacketCodec::Request> PacketCodec::parseRequest(const QByteArray& packet)
{
    const int size = static_cast<int>(packet.size());
    // The smallest request has length 4, which with the three bytes before the type makes 7. This
    // test also keeps the fixed indexes below in range.
    if (size < 7 || static_cast<quint8>(packet[0]) != 0xF5)
        return std::nullopt;
    const quint8 b1 = static_cast<quint8>(packet[1]);
    if ((b1 & 0xFC) != 0x54)
        return std::nullopt;
    // The low two bits of the second byte are bits 8 and 9 of the length, so 55 10 means 0x110 =
    // 272. The length counts type, status, data and check, hence the extra 3.
    const int length = ((b1 - 0x54) << 8) | static_cast<quint8>(packet[2]);
    if (length + 3 != size || length < 4)
        return std::nullopt;
    if (check(packet, 3, size - 1) != static_cast<quint8>(packet[size - 1]))
        return std::nullopt;
    Request r;
    r.type = static_cast<quint8>(packet[3]);
    const quint8 status = static_cast<quint8>(packet[4]);
    // Sub-frame requests carry status 01 where the other types carry 00, so they must be
    // recognised before the status test below.
    if ((r.type & 0x0F) == 0x07) {
        if (length != 4 || status != 0x01)
            return std::nullopt;
        r.kind = Request::Kind::SubFrame;
        r.subFrameIndex = static_cast<quint8>(packet[5]);
        return r;
    }
    if (status != 0)
        return std::nullopt;
    switch (r.type) {
    case 0x12:
        if (length != 5 || packet[6] != '\x01')
            return std::nullopt;
        r.kind = Request::Kind::Handshake;
        r.handshakeCommand = static_cast<quint8>(packet[5]);
        if (r.handshakeCommand < 1 || r.handshakeCommand > 3)
            return std::nullopt;
        return r;
    case 0x13:
    case 0x14:
        r.kind = r.type == 0x13 ? Request::Kind::Single : Request::Kind::Batch;
        r.payload = packet.mid(5, size - 6);
        return r;
    default:
        return std::nullopt;
    }
}

QByteArray PacketCodec::answer(quint8 type, quint8 status, const QByteArray& data)
{
    const int length = static_cast<int>(data.size()) + 3;
    QByteArray out;
    out.append('\x5F');
    out.append(static_cast<char>((length >> 8) & 0x03));
    out.append(static_cast<char>(length & 0xFF));
    out.append(static_cast<char>(type));
    out.append(static_cast<char>(status));
    out.append(data);
    out.append(static_cast<char>(check(out, 3, static_cast<int>(out.size()))));
    return out;
}

std::optional<std::vector<QByteArray>> PacketCodec::splitBatch(const QByteArray& body)
{
    std::vector<QByteArray> entries;
    int pos = 0;
    const int size = static_cast<int>(body.size());
    while (pos + 2 <= size) {
        const int n = (static_cast<quint8>(body[pos]) << 8) | static_cast<quint8>(body[pos + 1]);
        // A zero length ends the list, so zero fill after the last entry is ignored: 00 02 A0 B0
        // 00 00 gives the one entry A0 B0.
        if (n == 0)
            break;
        pos += 2;
        if (pos + n > size)
            return std::nullopt;
        entries.push_back(body.mid(pos, n));
        pos += n;
    }
    if (entries.empty())
        return std::nullopt;
    return entries;
}

QByteArray PacketCodec::joinBatch(const std::vector<QByteArray>& entries)
{
    QByteArray out;
    for (const QByteArray& e : entries) {
        out.append(static_cast<char>((e.size() >> 8) & 0xFF));
        out.append(static_cast<char>(e.size() & 0xFF));
        out.append(e);
    }
    return out;
}

}  // namespace keysim
