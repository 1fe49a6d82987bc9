/*
 * Builds command packets and their sound, plays the phone's exchanges against a KeySim, and turns
 * answer samples back into packets. openSession() has to succeed before transmit(), which uses the
 * stored session key to pad, encipher, send, decipher and unpad. Both go through exchange(), which
 * joins sub-frames so that its callers see one run of data. AnswerDecoder stands apart from Phone:
 * decode() puts the samples kept in carry_ before each new buffer, and part() finds the lead-in,
 * calibrates on 16 cycles, reads the bits and checks a CRC.
 */
#include "tests/tools/keysim/Phone.h"

#include <mbedtls/des.h>
#include <openssl/bn.h>

#include <cmath>
#include <cstdlib>

namespace keysim::test {

namespace {

quint8 xorOf(const QByteArray& b, int from, int to)
{
    quint8 x = 0;
    for (int i = from; i < to; ++i)
        x ^= static_cast<quint8>(b[i]);
    return x;
}

QByteArray reversed(QByteArray b)
{
    std::reverse(b.begin(), b.end());
    return b;
}

}  // namespace

// The length counts the type byte, the zero byte, the APDU and the checksum, hence the plus 3; its
// high bits share the second byte with 0x54. Five APDU bytes give 8, so the packet starts F5 54
// 08. The XOR leaves out these first three bytes.
QByteArray apduPacket(const QByteArray& apdu, bool batch)
{
    const int l = static_cast<int>(apdu.size()) + 3;
    QByteArray p;
    p.append('\xF5');
    p.append(static_cast<char>(0x54 + (l >> 8)));
    p.append(static_cast<char>(l & 0xFF));
    p.append(batch ? '\x14' : '\x13');
    p.append('\0');
    p.append(apdu);
    p.append(static_cast<char>(xorOf(p, 3, static_cast<int>(p.size()))));
    return p;
}

QByteArray handshakePacket(int command)
{
    QByteArray p = QByteArray::fromHex("F554051200");
    p.append(static_cast<char>(command));
    p.append('\x01');
    p.append(static_cast<char>(xorOf(p, 3, 7)));
    return p;
}

QByteArray subFrameRequest(quint8 sequence, int index)
{
    // The sequence fills the high nibble above a fixed 7, so it has to stay at 15 or below: 1
    // gives 17, 15 gives F7.
    const quint8 s = static_cast<quint8>(sequence * 16 + 7);
    QByteArray p = QByteArray::fromHex("F55404");
    p.append(static_cast<char>(s));
    p.append('\x01');
    p.append(static_cast<char>(index));
    p.append(static_cast<char>(s ^ 0x01 ^ index));
    return p;
}

QByteArray batchOf(std::initializer_list<QByteArray> commands)
{
    QByteArray out;
    for (const QByteArray& c : commands) {
        out.append(static_cast<char>(c.size() >> 8));
        out.append(static_cast<char>(c.size() & 0xFF));
        out.append(c);
    }
    return out;
}

std::vector<std::int16_t> phoneSamples(const QByteArray& packet, bool trailer)
{
    QByteArray f = QByteArray::fromHex("0FF055AA00C8");
    f.append(trailer ? '\x01' : '\x02');
    f.append(static_cast<char>(packet.size() >> 8));
    f.append(static_cast<char>(packet.size() & 0xFF));
    f.append(packet);
    f.append(static_cast<char>(xorOf(packet, 0, static_cast<int>(packet.size()))));
    if (trailer)
        f.append(QByteArray(11, '\0'));
    f.append('\0');

    std::vector<std::int16_t> s(20, 31354);
    // A bit is one square cycle, and its length carries the value: a 1 is six samples high and six
    // low, a 0 three and three. At 44.1 kHz that is 3675 Hz against 7350 Hz.
    auto bit = [&](int b) {
        const int n = b ? 6 : 3;
        s.insert(s.end(), n, std::int16_t(5355));
        s.insert(s.end(), n, std::int16_t(-5356));
    };
    for (int i = 0; i < 300; ++i)
        bit(0);
    // This 1 marks the start of the first byte; each later byte gets the same mark from the 1 that
    // closes the byte before it.
    bit(1);
    for (char c : f) {
        for (int i = 0; i < 8; ++i)
            bit((static_cast<quint8>(c) >> i) & 1);
        for (int i = 0; i < 4; ++i)
            bit(0);
        bit(1);
    }
    for (int i = 0; i < 20; ++i)
        bit(0);
    return s;
}

// Each block after the first uses the original key XORed with the cipher block just before it, not
// with the previous derived key. The key needs at least 8 bytes. A tail shorter than 8 bytes is
// not processed and stays zero in the result.
QByteArray desChain(const QByteArray& key, const QByteArray& data, bool encrypt)
{
    QByteArray out(data.size(), '\0');
    QByteArray k = key;
    for (int b = 0; b + 8 <= data.size(); b += 8) {
        mbedtls_des_context ctx;
        mbedtls_des_init(&ctx);
        const auto* kp = reinterpret_cast<const unsigned char*>(k.constData());
        encrypt ? mbedtls_des_setkey_enc(&ctx, kp) : mbedtls_des_setkey_dec(&ctx, kp);
        mbedtls_des_crypt_ecb(&ctx, reinterpret_cast<const unsigned char*>(data.constData()) + b,
                              reinterpret_cast<unsigned char*>(out.data()) + b);
        mbedtls_des_free(&ctx);
        // The chain follows the cipher bytes in both directions: fresh output when enciphering,
        // input when deciphering.
        const QByteArray cipher = (encrypt ? out : data).mid(b, 8);
        for (int i = 0; i < 8; ++i)
            k[i] = static_cast<char>(key[i] ^ cipher[i]);
    }
    return out;
}

QByteArray padCommand(const QByteArray& plain)
{
    // The marker is added even to whole blocks, so 8 bytes become 16 while 5 become 8.
    QByteArray p = plain + QByteArray(1, '\x80');
    while (p.size() % 8)
        p.append('\0');
    return p;
}

QByteArray unpadReply(const QByteArray& plain)
{
    QByteArray p = plain;
    // The zeros can go first because the 80 marker shields the data: 90 00 80 00 loses one zero,
    // then the 80, and keeps the 00 of its status word.
    while (!p.isEmpty() && p.back() == '\0')
        p.chop(1);
    if (!p.isEmpty() && static_cast<quint8>(p.back()) == 0x80)
        p.chop(1);
    return p;
}

// Plain modular exponentiation on big-endian numbers; padding is neither checked nor removed. The
// result is filled on the left to the modulus length, so each byte keeps its offset even when the
// number begins with zeros.
QByteArray rawPublic(const QByteArray& modulus, const QByteArray& exponent, const QByteArray& block)
{
    BN_CTX* ctx = BN_CTX_new();
    BIGNUM* n = BN_bin2bn(reinterpret_cast<const unsigned char*>(modulus.constData()), static_cast<int>(modulus.size()), nullptr);
    BIGNUM* e = BN_bin2bn(reinterpret_cast<const unsigned char*>(exponent.constData()), static_cast<int>(exponent.size()), nullptr);
    BIGNUM* m = BN_bin2bn(reinterpret_cast<const unsigned char*>(block.constData()), static_cast<int>(block.size()), nullptr);
    BIGNUM* r = BN_new();
    QByteArray out(static_cast<int>(modulus.size()), '\0');
    if (BN_mod_exp(r, m, e, n, ctx) == 1)
        BN_bn2binpad(r, reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(out.size()));
    BN_free(r);
    BN_free(m);
    BN_free(e);
    BN_free(n);
    BN_CTX_free(ctx);
    return out;
}

std::optional<QByteArray> pinBlock(const QByteArray& blob, const QByteArray& text, const QByteArray& challenge)
{
    if (blob.size() < 2 || challenge.isEmpty())
        return std::nullopt;
    // The exponent length e shifts all that follows: with e = 3 the modulus length is at 7 and 8
    // and the modulus starts at 9. Both numbers are stored low byte first, hence the reversal
    // below.
    const int e = static_cast<quint8>(blob[1]);
    if (blob.size() < 6 + e)
        return std::nullopt;
    const int n = (static_cast<quint8>(blob[4 + e]) << 8) | static_cast<quint8>(blob[5 + e]);
    if (blob.size() < 6 + e + n || n != 128)
        return std::nullopt;
    const QByteArray exponent = reversed(blob.mid(2, e));
    const QByteArray modulus = reversed(blob.mid(6 + e, n));
    QByteArray masked = text;
    for (int i = 0; i < masked.size(); ++i)
        masked[i] = static_cast<char>(masked[i] ^ challenge[i % challenge.size()]);
    // The block is 00 01, FF filler, a 00 separator and the masked text flush with the end. Six
    // characters put the separator at index 121 and the text at 122 to 127.
    QByteArray block(128, '\xFF');
    block[0] = 0;
    block[1] = 1;
    block[128 - masked.size() - 1] = 0;
    block.replace(128 - masked.size(), masked.size(), masked);
    return rawPublic(modulus, exponent, block);
}

std::vector<QByteArray> splitBatchReply(const QByteArray& data)
{
    std::vector<QByteArray> entries;
    int pos = 0;
    while (pos + 2 <= data.size()) {
        const int n = (static_cast<quint8>(data[pos]) << 8) | static_cast<quint8>(data[pos + 1]);
        if (n == 0)
            break;
        pos += 2;
        // A slot cut short by the end of the data is filled with zeros to its stated length: 00 04
        // AA BB gives AA BB 00 00, whose last two bytes become 90 00 below.
        QByteArray slot = data.mid(pos, n).leftJustified(n, '\0');
        entries.push_back(slot);
        pos += n;
    }
    if (!entries.empty() && entries.back().size() >= 2) {
        entries.back()[entries.back().size() - 2] = '\x90';
        entries.back()[entries.back().size() - 1] = '\0';
    }
    return entries;
}

// The status is that of the first frame, or FF when that frame is refused; sub-frames do not
// update it. It is not written when the key stays silent.
std::optional<QByteArray> Phone::exchange(const QByteArray& packet, quint8* status)
{
    counter_ = counter_ == 0xF0 ? 0 : static_cast<quint8>(counter_ + 0x10);
    auto answer = key_.handle(packet);
    if (!answer || answer->packet.size() < 6 || static_cast<quint8>(answer->packet[0]) != 0x5F)
        return std::nullopt;
    QByteArray a = answer->packet;
    // Appends one frame's data and returns its status byte, or -1. The length counts from index 3
    // through the checksum, so l = 13 means ten data bytes.
    auto take = [&](const QByteArray& p, QByteArray& data) -> int {
        const int l = ((static_cast<quint8>(p[1]) & 3) << 8) | static_cast<quint8>(p[2]);
        if (p.size() < l + 3 || l < 4 || static_cast<quint8>(p[4]) == 0xFF)
            return -1;
        data.append(p.mid(5, l - 3));
        return static_cast<quint8>(p[4]);
    };
    QByteArray data;
    int st = take(a, data);
    if (status)
        *status = st < 0 ? 0xFF : static_cast<quint8>(st);
    if (st < 0)
        return std::nullopt;
    subFrames_ = 0;
    quint8 sub = 0;
    // The top status bit asks for another sub-frame. The sequence starts at 1 in each exchange and
    // wraps from 15 to 0 while k keeps counting, so the sixteenth request has sequence 0 and index
    // 16.
    for (int k = 1; st & 0x80; ++k) {
        sub = sub == 0x0F ? 0 : static_cast<quint8>(sub + 1);
        auto part = key_.handle(subFrameRequest(sub, k));
        if (!part)
            return std::nullopt;
        st = take(part->packet, data);
        if (st < 0)
            return std::nullopt;
        ++subFrames_;
    }
    return data;
}

bool Phone::identify()
{
    const auto a = exchange(handshakePacket(3));
    if (!a || a->size() < 10)
        return false;
    return xorOf(*a, 0, static_cast<int>(a->size()) - 1) == static_cast<quint8>(a->back())
           && a->mid(1, 8) == model_;
}

// This request goes out in clear because it fetches the key itself: the first 8 bytes of the block
// once the maker's public key is applied. A refused reply leaves the earlier session key in place.
bool Phone::openSession()
{
    const auto a = exchange(apduPacket(QByteArray::fromHex("0047474B80"), false));
    if (!a || a->size() < 130 || !a->endsWith(QByteArray::fromHex("9000")))
        return false;
    const QByteArray plain = rawPublic(makerN_, makerE_, a->left(128));
    sessionKey_ = plain.left(8);
    return true;
}

std::optional<QByteArray> Phone::transmit(const QByteArray& command, bool batch)
{
    const auto a = exchange(apduPacket(desChain(sessionKey_, padCommand(command), true), batch));
    if (!a || a->size() % 8)
        return std::nullopt;
    QByteArray plain = unpadReply(desChain(sessionKey_, *a, false));
    if (plain.size() < 2)
        return std::nullopt;
    const quint8 sw1 = static_cast<quint8>(plain[plain.size() - 2]);
    const quint8 sw2 = static_cast<quint8>(plain[plain.size() - 1]);
    // More data is waiting. 61 10 leads to the command 00 C0 00 00 10, and a count of 00 is asked
    // for as 80. The first piece drops its status word, so the joined reply ends in just one.
    if (sw1 == 0x61) {
        QByteArray getResponse = QByteArray::fromHex("00C00000");
        getResponse.append(static_cast<char>(sw2 == 0 ? 0x80 : sw2));
        auto more = transmit(getResponse, false);
        if (!more)
            return std::nullopt;
        return plain.left(plain.size() - 2) + *more;
    }
    // The key names the length it wants: 6C 08 sends the same command again with 08 as its last
    // byte.
    if (sw1 == 0x6C) {
        if (plain.size() != 2)
            return std::nullopt;
        QByteArray again = command;
        again[again.size() - 1] = static_cast<char>(sw2);
        return transmit(again, false);
    }
    return plain;
}

// ---- the third-generation decoder ---------------------------------------

namespace {

constexpr double kUnit = 226.75737746041494;

// Next zero crossing at or after *pos, in time units; -1 at the end, -2 after 19 samples without one.
long long nextCrossing(const std::vector<std::int16_t>& s, std::size_t& pos)
{
    const std::size_t count = s.size();
    for (std::size_t k = 0;; ++k) {
        const std::size_t i = pos + k;
        if (i >= count) {
            pos = i;
            return -1;
        }
        if (k > 18) {
            pos = i;
            return -2;
        }
        if (s[i] == 0) {
            pos = i + 1;
            return static_cast<long long>(static_cast<double>(i) * kUnit);
        }
        // The crossing is placed between the two samples by their sizes: 300 then -100 at index 10
        // gives 10.75 steps, or 2437 units. A sign change between the last two samples is not
        // reported until more samples follow.
        if (i + 2 < count && ((s[i] > 0) != (s[i + 1] > 0)) && s[i + 1] != 0) {
            const double a = std::abs(double(s[i]));
            const double b = std::abs(double(s[i + 1]));
            pos = i + 1;
            return static_cast<long long>((double(i) + a / (a + b)) * kUnit);
        }
    }
}

quint16 crcXmodem(const QByteArray& b)
{
    // High bit first from a zero start: the single byte 01 gives 1021.
    quint16 crc = 0;
    for (char c : b) {
        crc ^= static_cast<quint16>(static_cast<quint8>(c)) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    return crc;
}

}  // namespace

int AnswerDecoder::decode(const std::int16_t* samples, std::size_t count, QByteArray* out)
{
    if (count == 0)
        return kContinues;
    if (count * 2 > 0x100003)
        return kTooLong;
    std::vector<std::int16_t> working(carry_);
    working.insert(working.end(), samples, samples + count);
    for (;;) {
        std::size_t consumed = 0;
        const int r = part(working, out, &consumed);
        if (r != kFalseStart)
            return r;
        // Dropping at least one sample makes each retry shorter, so the loop ends, and callers
        // never see kFalseStart.
        working.erase(working.begin(), working.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(consumed, 1)));
        if (working.empty())
            return kContinues;
    }
}

int AnswerDecoder::part(const std::vector<std::int16_t>& s, QByteArray* out, std::size_t* consumed)
{
    const std::size_t n = s.size();
    if (n >= 0x80002) {
        carry_.clear();
        return kOverflow;
    }
    // Lead-in: steady crossing intervals, then one clearly longer.
    std::vector<long long> history;
    bool locked = false;
    long long previous = -1;
    std::size_t pos = 0;
    std::size_t start = 0;
    bool found = false;
    while (pos < n) {
        if (pos + 2 < n && std::abs(s[pos]) <= 199 && std::abs(s[pos + 1]) <= 199 && std::abs(s[pos + 2]) <= 199) {
            ++pos;
            continue;
        }
        const std::size_t began = pos;
        const long long t = nextCrossing(s, pos);
        if (t == -1)
            break;
        if (t == -2)
            continue;
        const long long interval = previous < 0 ? 0 : t - previous;
        previous = t;
        // The fixed limits are about 1 and 20 samples. A jump to over four times or under half the
        // last interval also restarts the count.
        if (interval < 227 || interval > 4535
            || (!history.empty() && (interval > 4 * history.back() || interval * 2 < history.back()))) {
            history.clear();
            locked = false;
            continue;
        }
        history.push_back(interval);
        if (history.size() >= 15)
            locked = true;
        if (history.size() >= 80)
            history.erase(history.begin(), history.end() - 40);
        if (locked) {
            long long sum = 0;
            for (long long h : history)
                sum += h;
            const double mean = double(sum) / double(history.size());
            // The mean already includes the new interval: fifteen of 1000 and then one of 2000
            // give 1062.5, and 2000 passes the limit of 1487.5.
            if (double(interval) >= 1.4 * mean) {
                // One sample back, so that calibration can meet the crossing that opens the long
                // interval.
                start = began == 0 ? 0 : began - 1;
                found = true;
                break;
            }
        }
    }
    if (!found) {
        if (!locked) {
            carry_.clear();
            return kNoLead;
        }
        // A lead-in may run across buffers, so its tail is kept for the next call.
        carry_.assign(s.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(480, n)), s.end());
        return kNoStart;
    }
    // Saved before decoding, so each kContinues below can simply return. The samples before the
    // start give the next call a lead-in to lock on again.
    carry_.assign(s.begin() + static_cast<std::ptrdiff_t>(start >= 480 ? start - 480 : 0), s.end());
    auto falseStart = [&] {
        carry_.clear();
        *consumed = start;
        return kFalseStart;
    };

    // Calibration: 8 long then 8 short cycles.
    pos = start;
    long long end = nextCrossing(s, pos);
    if (end == -1)
        return kContinues;
    if (end < 0)
        return falseStart();
    long long p[16], h[16];
    for (int j = 0; j < 16; ++j) {
        const long long mid = nextCrossing(s, pos);
        const long long e = mid < 0 ? mid : nextCrossing(s, pos);
        if (mid == -1 || e == -1)
            return kContinues;
        if (mid < 0 || e < 0)
            return falseStart();
        p[j] = e - end;
        h[j] = e - mid;
        end = e;
    }
    // Cycles 0 and 8 sit where the length changes and are left out; each other long cycle must
    // exceed each other short one.
    for (int a = 1; a <= 7; ++a)
        for (int b = 9; b <= 15; ++b)
            if (p[b] >= p[a])
                return falseStart();
    long long sa = 0, sb = 0, sa2 = 0, sb2 = 0;
    for (int j = 1; j <= 7; ++j) {
        sa += p[j];
        sa2 += h[j];
    }
    for (int j = 9; j <= 15; ++j) {
        sb += p[j];
        sb2 += h[j];
    }
    // Long cycles of 4000 and short ones of 2000 give tEnd = 6400 and u = 3000, the midpoint; v is
    // the same midpoint for second halves.
    const long long tEnd = static_cast<long long>(double(sa / 7) * 1.6);
    const long long u = static_cast<long long>(double(sa + sb) * 0.5 / 7);
    const long long v = static_cast<long long>(double(sa2 + sb2) * 0.5 / 7);

    // Bits, two guesses per cycle.
    QByteArray streamA, streamB;
    int bits = 0;
    quint8 byteA = 0, byteB = 0;
    bool reachedEnd = false;
    for (;;) {
        const long long mid = nextCrossing(s, pos);
        const long long e = mid < 0 ? mid : nextCrossing(s, pos);
        if (mid < 0 || e < 0) {
            reachedEnd = mid == -1 || e == -1;
            break;
        }
        if (e - end >= tEnd)
            break;
        // Guess A measures the whole cycle and guess B only its second half, so a distorted first
        // half can spoil one and spare the other.
        const int bitA = (e - end) > u ? 1 : 0;
        const int bitB = (e - mid) > v ? 1 : 0;
        end = e;
        byteA |= static_cast<quint8>(bitA << (bits % 8));
        byteB |= static_cast<quint8>(bitB << (bits % 8));
        if (++bits % 8 == 0) {
            streamA.append(static_cast<char>(byteA));
            streamB.append(static_cast<char>(byteB));
            byteA = byteB = 0;
            if (streamA.size() > 1200) {
                carry_.clear();
                return kOverflow;
            }
        }
    }
    // Too few bits at the end of the samples may still grow with the next buffer; a break within
    // the samples is a false start.
    if (bits < 80)
        return reachedEnd ? kContinues : falseStart();
    // The frame is two length bytes, l packet bytes and two CRC bytes. The length comes from
    // stream A even when stream B is chosen in the end.
    const int l = (static_cast<quint8>(streamA[0]) << 8) | static_cast<quint8>(streamA[1]);
    if (l < 1 || l > 1000 || static_cast<quint8>(streamA[2]) != 0x5F)
        return falseStart();
    if (streamA.size() < l + 4)
        return reachedEnd ? kContinues : falseStart();
    // From here the answer counts as used up, even if its CRC fails, so the next buffer starts
    // afresh.
    carry_.clear();
    auto crcOk = [&](const QByteArray& st) {
        return crcXmodem(st.mid(2, l)) == ((static_cast<quint8>(st[l + 2]) << 8) | static_cast<quint8>(st[l + 3]));
    };
    const QByteArray* chosen = crcOk(streamA) ? &streamA : (streamB.size() >= l + 4 && crcOk(streamB)) ? &streamB : nullptr;
    if (!chosen)
        return kCheck;
    if (out)
        *out = chosen->mid(2, l);
    return kOk;
}

}  // namespace keysim::test
