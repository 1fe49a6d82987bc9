/*
 * Builds the request frames for the Bluetooth key and takes its answers apart. Each builder goes
 * through frame(), which puts ten header bytes before the payload and an XOR check byte after it.
 * The sequence number that frame() advances is shared state: parse() compares an answer with the
 * latest one, so an answer has to be parsed before the next frame is built. A long message travels
 * as several frames, marked by the chain byte at index 9.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/CCIDHelper.h"

#include <atomic>

namespace {

constexpr std::uint8_t kBlock = 0x6F;
constexpr std::uint8_t kParameter = 0x61;

// Written only by the frame builders, on the exchange's thread.
std::atomic<std::uint8_t> g_seq_num{0};

}  // namespace

std::uint8_t CCIDHelper::sequenceNumber()
{
    return g_seq_num.load();
}

void CCIDHelper::setSequenceNumber(std::uint8_t n)
{
    // The next frame carries n + 1, as frame() advances the number before using it.
    g_seq_num.store(n);
}

std::uint8_t CCIDHelper::xorCheck(const QByteArray& bytes, qsizetype count)
{
    std::uint8_t x = 0;
    // A count beyond the array stops at its end, and no bytes give 0.
    for (qsizetype i = 0; i < count && i < bytes.size(); ++i)
        x ^= static_cast<std::uint8_t>(bytes[i]);
    return x;
}

std::uint32_t CCIDHelper::lengthField(const QByteArray& f)
{
    std::uint32_t n = 0;
    // Reads bytes 1 to 4, lowest first: 03 01 00 00 gives 259. The caller makes sure that five
    // bytes are there.
    for (int i = 4; i >= 1; --i)
        n = (n << 8) | static_cast<std::uint8_t>(f[i]);
    return n;
}

QByteArray CCIDHelper::frame(std::uint8_t type, std::uint8_t b7, std::uint8_t b8, std::uint8_t b9,
                             const QByteArray& payload)
{
    // The number wraps from 255 to 0, which parse() accepts since it tests for equality alone.
    const std::uint8_t seq = static_cast<std::uint8_t>(g_seq_num.load() + 1);
    g_seq_num.store(seq);
    // The length counts the check byte too, so an empty payload gives 1 and a frame of 11 bytes.
    const auto length = static_cast<std::uint32_t>(payload.size() + 1);
    QByteArray f;
    f.reserve(kHeaderSize + payload.size() + 1);
    f.append(static_cast<char>(type));
    for (int i = 0; i < 4; ++i)
        f.append(static_cast<char>((length >> (8 * i)) & 0xFF));
    f.append('\0');
    f.append(static_cast<char>(seq));
    f.append(static_cast<char>(b7));
    f.append(static_cast<char>(b8));
    f.append(static_cast<char>(b9));
    f.append(payload);
    f.append(static_cast<char>(xorCheck(f, f.size())));
    return f;
}

QByteArray CCIDHelper::CCID_send_block_command(const QByteArray& apdu, std::uint8_t isMultiAPDU)
{
    // The multi-APDU byte travels as the first payload byte, so it is part of the length and the
    // check.
    return frame(kBlock, 0, 0, 0, QByteArray(1, static_cast<char>(isMultiAPDU)) + apdu);
}

QByteArray CCIDHelper::CCID_set_key_command(const QByteArray& param)
{
    return frame(kParameter, 0, 0, 0, param);
}

QByteArray CCIDHelper::CCID_set_bt_command(const QByteArray& param)
{
    return frame(kParameter, 1, 0, 0, param);
}

QByteArray CCIDHelper::CCID_get_bt_command(const QByteArray& param)
{
    if (param.isEmpty())
        return {};
    // The parameter's first byte goes into the header at index 7 and the payload stays empty;
    // further bytes of param are ignored.
    return frame(kParameter, static_cast<std::uint8_t>(param[0]), 0, 0, {});
}

QByteArray CCIDHelper::CCID_get_next_frame_data()
{
    return frame(kBlock, 0, 0x10, 0, QByteArray(1, '\0'));
}

QByteArray CCIDHelper::CCID_set_next_frame_data(const QByteArray& data, bool isFirst, bool isLast,
                                                std::uint8_t isMultiApdu)
{
    // isFirst wins when both flags are set, so a message of one frame would be marked 1, which
    // parse() reads as having more to come.
    const std::uint8_t chain = isFirst ? 1 : isLast ? 2 : 3;
    return frame(kBlock, 0, 0, chain, QByteArray(1, static_cast<char>(isMultiApdu)) + data);
}

void CCIDHelper::makeError(Error* error, const QString& domain, QWVCcidCode code)
{
    if (error)
        *error = Error{code, domain};
}

std::optional<QByteArray> CCIDHelper::CCID_recv_apdu_command(const QByteArray& recv, Error* error)
{
    return parse(recv, true, error);
}

std::optional<QByteArray> CCIDHelper::CCID_recv_bt_command(const QByteArray& recv, Error* error)
{
    return parse(recv, false, error);
}

std::optional<QByteArray> CCIDHelper::parse(const QByteArray& recv, bool apdu, Error* error)
{
    // Clears a code left from an earlier call, so the caller can rely on what is in error
    // afterwards.
    if (error)
        *error = Error{};
    const qsizetype size = recv.size();
    if (size < kHeaderSize) {
        makeError(error, QStringLiteral("recv data length < 10 bytes"), QWVCcidCode::NotWhole);
        return std::nullopt;
    }
    const auto status = static_cast<std::uint8_t>(recv[7]);
    // The status is read before length and check, so a request for more time is recognised even in
    // a short frame.
    if (status == kStatusMoreTime) {
        makeError(error, QStringLiteral("recv data need more time，0x80"), QWVCcidCode::NotWhole);
        return std::nullopt;
    }
    if (status == kStatusFailed) {
        makeError(error, QStringLiteral("recv data failed，0x40"), QWVCcidCode::CommandFailed);
        return std::nullopt;
    }
    const bool seqOk = static_cast<std::uint8_t>(recv[6]) == g_seq_num.load();
    const std::int64_t length = lengthField(recv);
    // An APDU answer's length leaves out one byte more than a parameter answer's. An APDU answer
    // of 14 bytes must say 3: its data is bytes 11 and 12, with byte 10 before it and the check
    // byte at 13.
    const std::int64_t expected = apdu ? size - 11 : size - 10;
    if (length != expected) {
        // With a foreign sequence number, these sizes are reported as a late answer to another
        // frame instead of an incomplete one.
        if (((apdu && size == 11) || (!apdu && size >= 12)) && !seqOk) {
            makeError(error, QStringLiteral("SEQ Error"), QWVCcidCode::SequenceError);
            return std::nullopt;
        }
        const QString text = apdu ? QStringLiteral("recvData.length(%1) - 10 != data_length(%2)")
                                  : QStringLiteral("Param recvData.length(%1) - 10 != data_length(%2)");
        makeError(error, text.arg(size).arg(static_cast<std::int32_t>(length)), QWVCcidCode::NotWhole);
        return std::nullopt;
    }
    // The check comes before the battery and sequence tests, so a damaged byte is not mistaken for
    // either; the exception is the length mismatch above.
    if (xorCheck(recv, size - 1) != static_cast<std::uint8_t>(recv[size - 1])) {
        makeError(error, QStringLiteral("EDC error"), QWVCcidCode::CheckError);
        return std::nullopt;
    }
    if (recv[5] == 0) {
        makeError(error, QStringLiteral("low battery"), QWVCcidCode::LowBattery);
        return std::nullopt;
    }
    if (!seqOk) {
        makeError(error, QStringLiteral("SEQ Error"), QWVCcidCode::SequenceError);
        return std::nullopt;
    }
    if (!apdu)
        return recv.mid(10, size - 11);  // the check byte stays behind
    QByteArray data = recv.mid(11, size - 12);
    const auto chain = static_cast<std::uint8_t>(recv[9]);
    // Data and an error code come back together here: the part is good, but NextFrame tells the
    // caller to fetch the next one. A caller that passes no error cannot tell this part from a
    // whole answer.
    if (chain == 1 || chain == 3) {
        makeError(error, QStringLiteral("recv data need next frame data."), QWVCcidCode::NextFrame);
        return data;
    }
    return data;
}
