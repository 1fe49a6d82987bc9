#include "tools/keysim/KeySim.h"

namespace keysim {

namespace {

const QByteArray kSessionKeyCommand = QByteArray::fromHex("0047474B80");

QString hex(const QByteArray& b)
{
    return QString::fromLatin1(b.toHex(' ').toUpper());
}

const char* faultName(AnswerFault f)
{
    switch (f) {
    case AnswerFault::None: return "none";
    case AnswerFault::Drop: return "drop";
    case AnswerFault::CorruptCrc: return "corrupt CRC";
    case AnswerFault::Truncate: return "truncate";
    case AnswerFault::Reject: return "reject";
    case AnswerFault::Stale: return "stale";
    case AnswerFault::Delay: return "delay";
    case AnswerFault::Unplug: return "unplug";
    }
    return "?";
}

}  // namespace

KeySim::KeySim(KeySimConfig config)
    : config_(std::move(config)), card_(config_.card, &trace_)
{
    config_.partSize = std::clamp(config_.partSize, 1, PacketCodec::kMaxAnswerData - 28);
}

void KeySim::injectFault(AnswerFault fault, int times)
{
    std::lock_guard lock(mutex_);
    for (int i = 0; i < times; ++i)
        faults_.push_back(fault);
}

void KeySim::replug()
{
    std::lock_guard lock(mutex_);
    card_.reset();
    channel_.closeSession();
    parts_.clear();
    pendingResponse_.clear();
    lastPacket_.clear();
    trace_.add(QStringLiteral("key: plugged in"));
}

std::optional<KeySim::Answer> KeySim::handle(const QByteArray& requestPacket)
{
    std::lock_guard lock(mutex_);
    const auto request = PacketCodec::parseRequest(requestPacket);
    if (!request) {
        trace_.add(QStringLiteral("packet: malformed ") + hex(requestPacket.left(16)));
        return std::nullopt;
    }
    return handleLocked(*request);
}

KeySim::Answer KeySim::packetAnswer(const QByteArray& packet, AnswerFault fault) const
{
    Answer a;
    a.packet = packet;
    a.fault = fault;
    if (fault == AnswerFault::Delay)
        a.delaySeconds = config_.faultDelaySeconds;
    return a;
}

std::optional<KeySim::Answer> KeySim::handleLocked(const PacketCodec::Request& request)
{
    AnswerFault fault = AnswerFault::None;
    if (!faults_.empty()) {
        fault = faults_.front();
        faults_.pop_front();
        trace_.add(QStringLiteral("fault: %1").arg(QLatin1String(faultName(fault))));
    }
    if (fault == AnswerFault::Reject) {
        const QByteArray packet = PacketCodec::answer(request.type, PacketCodec::kRejected, {});
        return packetAnswer(packet, fault);
    }

    using Kind = PacketCodec::Request::Kind;
    switch (request.kind) {
    case Kind::Handshake:
        trace_.add(QStringLiteral("packet: handshake %1").arg(request.handshakeCommand));
        if (request.handshakeCommand == 3)
            return reply(request.type, SecureChannel::identificationAnswer(card_.config().modelIdentity), fault);
        if (request.handshakeCommand == 1) {
            // Send the last answer again, exactly as it went.
            if (lastPacket_.isEmpty())
                return packetAnswer(PacketCodec::answer(request.type, PacketCodec::kRejected, {}), fault);
            if (fault == AnswerFault::Drop)
                return std::nullopt;
            return packetAnswer(lastPacket_, fault);
        }
        return packetAnswer(PacketCodec::answer(request.type, PacketCodec::kRejected, {}), fault);
    case Kind::SubFrame: {
        trace_.add(QStringLiteral("packet: sub-frame %1").arg(request.subFrameIndex));
        const int k = request.subFrameIndex;
        if (k < 1 || k >= static_cast<int>(parts_.size()))
            return packetAnswer(PacketCodec::answer(request.type, PacketCodec::kRejected, {}), fault);
        const bool more = k + 1 < static_cast<int>(parts_.size());
        const QByteArray previous = lastPacket_;
        lastPacket_ = PacketCodec::answer(partsType_, more ? PacketCodec::kMoreParts : 0, parts_[k]);
        if (fault == AnswerFault::Drop)
            return std::nullopt;
        if (fault == AnswerFault::Stale)
            return packetAnswer(previous, fault);
        return packetAnswer(lastPacket_, fault);
    }
    case Kind::Single:
    case Kind::Batch:
        break;
    }

    const bool batch = request.kind == Kind::Batch;
    trace_.add(QStringLiteral("packet: %1, %2 bytes").arg(batch ? QStringLiteral("batch") : QStringLiteral("command"))
                   .arg(request.payload.size()));
    const auto data = commandLocked(request.payload, batch);
    if (!data)
        return packetAnswer(PacketCodec::answer(request.type, PacketCodec::kRejected, {}), fault);
    return reply(request.type, *data, fault);
}

std::optional<QByteArray> KeySim::command(const QByteArray& body, bool batch)
{
    std::lock_guard lock(mutex_);
    return commandLocked(body, batch);
}

QByteArray KeySim::identification()
{
    std::lock_guard lock(mutex_);
    return SecureChannel::identificationAnswer(card_.config().modelIdentity);
}

std::optional<QByteArray> KeySim::commandLocked(const QByteArray& body, bool batch)
{
    if (!batch && body == kSessionKeyCommand) {
        trace_.add(QStringLiteral("cmd: 00 47 47 4B 80 (session key)"));
        const auto wrapped = channel_.openSession(config_.makerKey, config_.fixedSessionKey);
        if (!wrapped) {
            trace_.add(QStringLiteral("session: no key"));
            return QByteArray::fromHex("6F00");
        }
        card_.resetSecurity();
        pendingResponse_.clear();
        trace_.add(QStringLiteral("session: key ") + hex(channel_.sessionKey()));
        return *wrapped;
    }
    if (!channel_.hasSession()) {
        trace_.add(QStringLiteral("session: none, command refused"));
        return std::nullopt;
    }
    const auto plain = channel_.decipher(body);
    QByteArray plainReply;
    if (!plain) {
        trace_.add(QStringLiteral("session: bad cipher text or padding"));
        plainReply = QByteArray::fromHex("6988");
    } else {
        plainReply = runPlain(*plain, batch);
    }
    return channel_.encipher(plainReply);
}

QByteArray KeySim::runPlain(const QByteArray& plain, bool batch)
{
    if (!batch) {
        // GET RESPONSE for a reply held back by 61 xx.
        if (plain.size() >= 4 && plain.left(4) == QByteArray::fromHex("00C00000")) {
            trace_.add(QStringLiteral("cmd: GET RESPONSE ") + hex(plain.mid(4)));
            if (pendingResponse_.size() < 2)
                return QByteArray::fromHex("6985");
            int le = plain.size() >= 5 ? static_cast<quint8>(plain[4]) : 0;
            if (le == 0)
                le = 256;
            const QByteArray status = pendingResponse_.right(2);
            QByteArray data = pendingResponse_.left(pendingResponse_.size() - 2);
            const int n = std::min<int>(le, static_cast<int>(data.size()));
            QByteArray out = data.left(n);
            data = data.mid(n);
            if (data.isEmpty()) {
                pendingResponse_.clear();
                return out + status;
            }
            pendingResponse_ = data + status;
            out.append('\x61');
            out.append(static_cast<char>(data.size() >= 256 ? 0 : data.size()));
            return out;
        }
        return splitForGetResponse(card_.process(plain, true));
    }
    const auto commands = PacketCodec::splitBatch(plain);
    if (!commands) {
        trace_.add(QStringLiteral("batch: malformed"));
        return QByteArray::fromHex("6700");
    }
    std::vector<QByteArray> responses;
    for (const QByteArray& command : *commands)
        responses.push_back(card_.process(command, false));
    QByteArray joined = PacketCodec::joinBatch(responses);
    if (config_.repeatBatchStatus)
        joined.append(responses.back().right(2));
    return splitForGetResponse(joined);
}

QByteArray KeySim::splitForGetResponse(const QByteArray& reply)
{
    pendingResponse_.clear();
    const int chunk = config_.getResponseChunk;
    if (chunk <= 0 || reply.size() - 2 <= chunk)
        return reply;
    const QByteArray rest = reply.mid(chunk);
    pendingResponse_ = rest;
    const int remaining = static_cast<int>(rest.size()) - 2;
    QByteArray out = reply.left(chunk);
    out.append('\x61');
    out.append(static_cast<char>(remaining >= 256 ? 0 : remaining));
    trace_.add(QStringLiteral("reply: %1 bytes held for GET RESPONSE").arg(remaining));
    return out;
}

std::optional<KeySim::Answer> KeySim::reply(quint8 type, const QByteArray& data, AnswerFault fault)
{
    parts_.clear();
    for (int at = 0; at < data.size() || parts_.empty(); at += config_.partSize)
        parts_.push_back(data.mid(at, config_.partSize));
    partsType_ = type;
    const bool more = parts_.size() > 1;
    const QByteArray previous = lastPacket_;
    lastPacket_ = PacketCodec::answer(type, more ? PacketCodec::kMoreParts : 0, parts_.front());
    if (more)
        trace_.add(QStringLiteral("answer: %1 parts").arg(parts_.size()));
    if (fault == AnswerFault::Drop)
        return std::nullopt;
    if (fault == AnswerFault::Stale) {
        if (previous.isEmpty())
            return std::nullopt;
        return packetAnswer(previous, fault);
    }
    return packetAnswer(lastPacket_, fault);
}

}  // namespace keysim
