/*
 * Sends commands to the key enciphered under a DES session key and returns the deciphered reply.
 * im_SendToCOS enters sendSecured, which first identifies the key and fetches a session key if
 * g_needSessionKey is set. Each round trip then goes through exchangeOnce: pad, encipher,
 * transmit, decipher, unpad. Replies that announce more data or a wrong length lead to further
 * round trips before the caller sees a result. The session key and its flag are shared by the
 * whole process.
 */
#include "ZozurEvoLib/baseAPI/QWVSecureChannel.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransport.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransportCode.h"
#include "ZozurEvoLib/baseAPI/QWVChannelCode.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "ZozurEvoLib/baseAPI/QWVRsaPublicKey.h"
#include "ZozurEvoLib/baseAPI/QWVStatusTable.h"
#include "kit/core/LogSink.h"
#include "kit/core/Settings.h"

#include <mbedtls/des.h>
#include <mbedtls/platform_util.h>
#include <mbedtls/version.h>

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

constexpr std::uint8_t kParamType = 2;

std::mutex g_keyMutex;
// getSessionKey fills the first eight bytes, and sendSecured uses just those.
std::uint8_t g_bSessionKey[128];
// Set until a session key has been established. A failed identification or
// key fetch leaves it set, so nothing goes out under a stale or empty key.
std::atomic<bool> g_needSessionKey{true};

// A transport code during the handshake gets the single-command base; a
// value that already is a library value passes unchanged.
std::uint32_t transportFailure(std::uint32_t r)
{
    // For example, transport code 5 becomes 0x60020005.
    return r <= 0xFFFF ? QWVValue(QWVLibraryCode::SingleFailed) + r : r;
}

std::uint32_t identify()
{
    const std::uint8_t hello = 0x03;
    std::uint8_t answer[128];
    std::uint32_t n = sizeof answer;
    const std::uint32_t r = es_transmit(&hello, 1, answer, &n, 0, true, false, kParamType, true);
    if (r == QWVValue(QWVTransportCode::HandshakeTimeOut))
        return QWVValue(QWVChannelCode::IdentificationTimeOut);
    if (QWVIsKeyAbsent(r))
        return QWVValue(QWVLibraryCode::NoDevice);
    if (r != QWVValue(QWVTransportCode::Ok))
        return transportFailure(r);
    const QByteArray model = kit::core::Settings::shared().bytes(QStringLiteral("zozur.channel.modelIdentity"));
    // Ten bytes is the least that holds a leading byte, the eight identity bytes and the checksum.
    // A missing or wrongly sized setting also fails the identification.
    if (model.size() != 8 || n < 10)
        return QWVValue(QWVChannelCode::IdentificationFailed);
    std::uint8_t x = 0;
    // The checksum is the XOR of all bytes before the last, including the leading byte that is not
    // compared with anything.
    for (std::uint32_t i = 0; i + 1 < n; ++i)
        x ^= answer[i];
    if (x != answer[n - 1] || std::memcmp(answer + 1, model.constData(), 8) != 0)
        return QWVValue(QWVChannelCode::IdentificationFailed);
    return 0;
}

// The block key is the base key XOR the previous cipher block, or the base key itself for the
// first block. Only the branch for newer mbed TLS in QWVChainCipher calls this, hence
// maybe_unused.
[[maybe_unused]] void keyFor(std::uint8_t k[8], const std::uint8_t base[8], const std::uint8_t* previousCipher)
{
    for (int i = 0; i < 8; ++i)
        k[i] = previousCipher ? static_cast<std::uint8_t>(base[i] ^ previousCipher[i]) : base[i];
}

// Whether a single command ends in a one-byte Le that a 6C xx may rewrite.
bool hasShortLe(const std::uint8_t* c, std::uint32_t len)
{
    if (len == 5)
        return true;  // CLA INS P1 P2 Le
    if (len < 6 || c[4] == 0)
        return false;  // no body, or an extended Lc
    // Header, Lc, body and one more byte. With Lc = 2, eight bytes end in an Le and seven do not.
    return len == 4 + 1 + std::uint32_t(c[4]) + 1;
}

std::uint32_t statusOf(const std::uint8_t* plain, std::uint32_t len)
{
    // Needs at least two bytes, which exchangeOnce guarantees for a reply it accepts.
    return (std::uint32_t(plain[len - 2]) << 8) | plain[len - 1];
}

// One enciphered round trip: 0 with a deciphered, unpadded reply of at least
// two bytes (whatever its status), or a library status value.
std::uint32_t exchangeOnce(const std::uint8_t key[8], const std::uint8_t* command, std::uint32_t len,
                           std::uint8_t* plain, std::uint32_t capacity, std::uint32_t* plainLen, int timeoutMs,
                           bool batch)
{
    // Padding adds one to eight bytes, so the longest command needs eight more.
    std::uint8_t cipher[QWV_MAX_COMMAND + 8];
    const std::uint32_t padded = QWVPadCommand(command, len, cipher);
    if (!QWVChainCipher(key, cipher, cipher, padded, true))
        return QWVValue(QWVLibraryCode::CryptoFailed);
    std::uint8_t answer[QWV_TRANSPORT_REPLY];
    std::uint32_t answerLen = sizeof answer;
    const std::uint32_t r = es_transmit(cipher, padded, answer, &answerLen, timeoutMs, false, batch, kParamType, true);
    if (r == QWVValue(QWVTransportCode::TimeOut))
        return QWVValue(QWVLibraryCode::TimeOut);
    if (QWVIsKeyAbsent(r))
        return QWVValue(QWVLibraryCode::NoDevice);
    if (r != QWVValue(QWVTransportCode::Ok))
        return QWVValue(QWVChannelCode::TransportFailed);
    if (answerLen < 2)
        return QWVValue(QWVChannelCode::Malformed);
    // Must come before deciphering, because the clear text goes into a buffer of exactly this
    // size.
    if (answerLen > QWV_MAX_CIPHER_REPLY)
        return QWVValue(QWVLibraryCode::ReplyTooLarge);
    if (answerLen % 8 != 0)
        return QWVValue(QWVChannelCode::Malformed);
    std::uint8_t deciphered[QWV_MAX_CIPHER_REPLY];
    if (!QWVChainCipher(key, answer, deciphered, answerLen, false))
        return QWVValue(QWVLibraryCode::CryptoFailed);
    const long n = QWVUnpadReply(deciphered, answerLen);
    if (n < 2)
        return QWVValue(QWVChannelCode::Malformed);
    if (std::uint32_t(n) > capacity)
        return QWVValue(QWVLibraryCode::ReplyTooLarge);
    std::memcpy(plain, deciphered, std::size_t(n));
    mbedtls_platform_zeroize(deciphered, sizeof deciphered);
    *plainLen = std::uint32_t(n);
    return 0;
}

std::uint32_t sendSecured(const std::uint8_t* command, std::uint32_t len, std::uint8_t* reply,
                          std::uint32_t* replyLen, int timeoutMs, bool batch)
{
    if (!replyLen)
        return QWVValue(QWVChannelCode::NoReplyLength);
    if (!command || len == 0 || len > QWV_MAX_COMMAND)
        return QWVValue(QWVLibraryCode::BadArgument);

    // The request is latched in the flag, so a handshake that fails is tried again with the next
    // command.
    if (isNeedGetSessionKey())
        g_needSessionKey = true;
    if (g_needSessionKey) {
        // The old key is wiped first, and the flag is cleared only after both steps succeed.
        std::lock_guard lock(g_keyMutex);
        mbedtls_platform_zeroize(g_bSessionKey, sizeof g_bSessionKey);
        if (const std::uint32_t r = identify())
            return r;
        if (const std::uint32_t r = getSessionKey(g_bSessionKey))
            return r;
        g_needSessionKey = false;
    }
    std::uint8_t key[8];
    {
        // Working from a copy means the lock is not held during the exchanges with the key.
        std::lock_guard lock(g_keyMutex);
        std::memcpy(key, g_bSessionKey, 8);
    }

    // The follow-ups (61 xx: more data, 6C xx: wrong Le) run in this loop, not
    // by recursion, and are limited in number.
    std::uint8_t plain[QWV_PLAIN_REPLY];
    std::uint32_t plainLen = 0;
    std::uint32_t r = exchangeOnce(key, command, len, plain, sizeof plain, &plainLen, timeoutMs, batch);
    bool wrongLeUsed = false;
    int followUps = 0;
    // Each pass reads the status at the end of what has been collected so far. The loop ends on a
    // final status or an error.
    while (r == 0) {
        const std::uint32_t sw = statusOf(plain, plainLen);
        const QWVStatusReading status = QWVStatusTable::read(sw);
        if (status.meaning == QWVStatusMeaning::MoreData) {
            if (++followUps > QWV_FOLLOW_UP_LIMIT) {
                r = QWVValue(QWVChannelCode::Malformed);
                break;
            }
            // A count of zero asks for 0x80, that is 128 bytes.
            std::uint8_t getResponse[5] = {0x00, 0xC0, 0x00, 0x00,
                                           static_cast<std::uint8_t>(status.count == 0 ? 0x80 : status.count)};
            // The follow-up's reply goes over the status word so the data join up.
            const std::uint32_t at = plainLen - 2;
            // Ten data bytes and a 61 05 give plainLen 12 and at 10. A follow-up of five data
            // bytes and 90 00 lands at 10 and makes plainLen 17.
            std::uint32_t partLen = 0;
            r = exchangeOnce(key, getResponse, 5, plain + at, sizeof plain - at, &partLen, 10000, false);
            // Only a bare status word can report a wrong length here; a longer part is data and is
            // judged by the next pass.
            const QWVStatusReading part = r == 0 && partLen == 2 ? QWVStatusTable::read(statusOf(plain + at, 2))
                                                                   : QWVStatusReading{};
            // One length correction is allowed for the whole command, shared with the branch
            // below.
            if (part.meaning == QWVStatusMeaning::WrongLength && !wrongLeUsed) {
                wrongLeUsed = true;
                getResponse[4] = static_cast<std::uint8_t>(part.count);
                r = exchangeOnce(key, getResponse, 5, plain + at, sizeof plain - at, &partLen, 10000, false);
            }
            plainLen = at + partLen;
            continue;
        }
        if (status.meaning == QWVStatusMeaning::WrongLength) {
            if (plainLen != 2) {
                r = QWVValue(QWVChannelCode::Malformed);
                break;
            }
            // The last byte may be rewritten only when it is an Le. In a batch, or after one
            // correction, the status word itself is the result.
            if (batch || wrongLeUsed || !hasShortLe(command, len)) {
                r = sw;
                break;
            }
            wrongLeUsed = true;
            std::uint8_t again[QWV_MAX_COMMAND];
            std::memcpy(again, command, len);
            again[len - 1] = static_cast<std::uint8_t>(status.count);
            r = exchangeOnce(key, again, len, plain, sizeof plain, &plainLen, 10000, false);
            continue;
        }
        // Success and awaiting press both leave r at 0; the caller tells them apart by the status
        // word at the end of the reply.
        if (status.meaning == QWVStatusMeaning::Malformed)
            r = QWVValue(QWVChannelCode::Malformed);
        else if (status.meaning != QWVStatusMeaning::Success && status.meaning != QWVStatusMeaning::AwaitingPress)
            r = sw;
        break;
    }
    mbedtls_platform_zeroize(key, sizeof key);
    if (r != 0) {
        mbedtls_platform_zeroize(plain, sizeof plain);
        return r;
    }

    // The full length is reported even when the buffer is too small, so the caller can learn the
    // size needed. With a null reply only the length comes back.
    const std::uint32_t capacity = *replyLen;
    *replyLen = plainLen;
    if (capacity < plainLen)
        r = QWVValue(QWVLibraryCode::ReplyTooLarge);
    else if (reply)
        std::memcpy(reply, plain, plainLen);
    mbedtls_platform_zeroize(plain, sizeof plain);
    return r;
}

}  // namespace

std::uint32_t im_SendToCOS(const std::uint8_t* command, std::uint32_t len, std::uint8_t* reply,
                           std::uint32_t* replyLen, int timeoutMs, bool batch)
{
    return sendSecured(command, len, reply, replyLen, timeoutMs, batch);
}

// Asks the key for a 128-byte block, applies the maker's public RSA key to it and takes the first
// eight bytes of the result as the session key. sessionKey is written only on success.
std::uint32_t getSessionKey(std::uint8_t* sessionKey)
{
    if (!sessionKey)
        return QWVValue(QWVLibraryCode::BadArgument);
    static const std::uint8_t ask[5] = {0x00, 0x47, 0x47, 0x4B, 0x80};
    std::uint8_t answer[300];
    std::uint32_t n = sizeof answer;
    const std::uint32_t r = es_transmit(ask, sizeof ask, answer, &n, 0, false, false, kParamType, true);
    if (QWVIsKeyAbsent(r))
        return QWVValue(QWVLibraryCode::NoDevice);
    if (r == QWVValue(QWVTransportCode::TimeOut))
        return QWVValue(QWVLibraryCode::TimeOut);
    if (r != QWVValue(QWVTransportCode::Ok))
        return transportFailure(r);
    if (n < 2)
        return QWVValue(QWVChannelCode::Malformed);
    const std::uint32_t sw = (std::uint32_t(answer[n - 2]) << 8) | answer[n - 1];
    // Tested before the length, since a refusal may consist of the status word alone and should
    // reach the caller as such.
    if (sw != QWVValue(QWVStatusWord::Ok))
        return sw;
    if (n < 128 + 2)
        return QWVValue(QWVChannelCode::Malformed);

    const kit::core::Settings& settings = kit::core::Settings::shared();
    const QByteArray modulus = settings.bytes(QStringLiteral("zozur.channel.makerModulus"));
    const QByteArray exponent = settings.bytes(QStringLiteral("zozur.channel.makerExponent"));
    if (modulus.size() != 128) {
        // Shipped empty: the installation names the key's maker modulus.
        kit::core::LogSink::write(QStringLiteral("secure channel: the setting zozur.channel.makerModulus is %1")
                                      .arg(modulus.isEmpty() ? QStringLiteral("missing") : QStringLiteral("not 128 bytes")));
        return QWVValue(QWVLibraryCode::CryptoFailed);
    }
    QWVRsaPublicKey maker;
    if (modulus.size() != 128
        || !maker.load(reinterpret_cast<const std::uint8_t*>(modulus.constData()), 128,
                       reinterpret_cast<const std::uint8_t*>(exponent.constData()),
                       static_cast<std::uint32_t>(exponent.size()))
        || maker.size() != 128)
        return QWVValue(QWVLibraryCode::CryptoFailed);
    std::uint8_t block[128];
    if (maker.publicRaw(answer, block) != 0)
        return QWVValue(QWVLibraryCode::CryptoFailed);
    std::memcpy(sessionKey, block, 8);
    mbedtls_platform_zeroize(block, sizeof block);
    return 0;
}

// Appends 80 and then zeros up to a multiple of eight. Five bytes become eight, and eight become
// sixteen because the 80 is added even to a full block. out needs room for len + 8 bytes and may
// be the same buffer as in.
std::uint32_t QWVPadCommand(const std::uint8_t* in, std::uint32_t len, std::uint8_t* out)
{
    if (len && in != out)
        std::memmove(out, in, len);
    std::uint32_t n = len;
    out[n++] = 0x80;
    while (n % 8 != 0)
        out[n++] = 0x00;
    return n;
}

// Returns the length without padding, or -1 when the padding is malformed. 90 00 80 followed by
// five zeros gives 2.
long QWVUnpadReply(const std::uint8_t* in, std::uint32_t len)
{
    if (len == 0 || len % 8 != 0)
        return -1;
    std::uint32_t end = len;
    // Padding has at most seven zeros after the 80, so the search stops there. A block of eight
    // zeros ends at its first byte, finds no 80 and is rejected.
    while (end > 0 && in[end - 1] == 0x00 && len - end < 7)
        --end;
    if (end == 0 || in[end - 1] != 0x80)
        return -1;
    return static_cast<long>(end - 1);
}

namespace {

// Every block has a key of its own, and the DES key schedule costs more than
// the block. The schedule is a pure bit selection (linear over XOR, zero for
// the zero key), so the subkeys of K0 ^ C are those of K0 XOR those of C, and
// those of C are the XOR of one precomputed row per key nibble.
using Lanes = std::uint32_t __attribute__((vector_size(16)));
// The 32 schedule words are handled four at a time.
constexpr int kLanes = 32 / 4;

// Indexed by nibble position in the key, nibble value and schedule word.
struct alignas(16) NibbleSchedule {
    std::uint32_t row[16][16][32];
};

const NibbleSchedule& nibbleSchedule()
{
    // Built on first use; C++ makes the initialisation of a local static safe between threads.
    static const NibbleSchedule table = [] {
        NibbleSchedule t{};
        for (int pos = 0; pos < 16; ++pos) {
            for (int v = 0; v < 16; ++v) {
                std::uint8_t key[8] = {};
                // Even positions are the high nibble of a byte and odd ones the low nibble, the
                // same order that subkeysOf reads.
                key[pos / 2] = static_cast<std::uint8_t>(pos % 2 ? v : v << 4);
                mbedtls_des_setkey(t.row[pos][v], key);
            }
        }
        return t;
    }();
    return table;
}

// out = start XOR the subkeys of key.
void subkeysOf(std::uint32_t out[32], const std::uint32_t start[32], const std::uint8_t key[8])
{
    const NibbleSchedule& t = nibbleSchedule();
    Lanes acc[kLanes];
    std::memcpy(acc, start, sizeof acc);
    for (int pos = 0; pos < 16; ++pos) {
        const std::uint8_t b = key[pos / 2];
        Lanes r[kLanes];
        // A first key byte of 3A picks row 3 at position 0 and row 10 at position 1.
        std::memcpy(r, t.row[pos][pos % 2 ? (b & 0x0F) : (b >> 4)], sizeof r);
        for (int i = 0; i < kLanes; ++i)
            acc[i] ^= r[i];
    }
    std::memcpy(out, acc, sizeof acc);
}

}  // namespace

// Chains through the key, not the data: the previous cipher block is XORed into the key of the
// next. Three blocks use K, K ^ C1 and K ^ C2, so this is not interchangeable with CBC. A length
// of zero succeeds and writes nothing.
bool QWVChainCipher(const std::uint8_t key[8], const std::uint8_t* in, std::uint8_t* out, std::uint32_t len,
                    bool encrypt)
{
    if (!key || !in || !out || len % 8 != 0)
        return false;
    mbedtls_des_context ctx;
    mbedtls_des_init(&ctx);
    std::uint8_t previous[8];
    bool ok = true;
#if MBEDTLS_VERSION_NUMBER < 0x03000000
    static const std::uint32_t zero[32] = {};
    std::uint32_t base[32];
    // Starting from zero yields the subkeys of the key itself, which later blocks reuse as their
    // start.
    subkeysOf(base, zero, key);
    for (std::uint32_t at = 0; at < len && ok; at += 8) {
        if (at == 0)
            std::memcpy(ctx.sk, base, sizeof base);
        else
            subkeysOf(ctx.sk, base, previous);
        if (!encrypt) {
            // Deciphering runs the subkeys backwards, as mbedtls_des_setkey_dec orders them.
            for (int i = 0; i < 16; i += 2) {
                // Each round has two words, which must stay in order while the rounds are
                // reversed. The first pass swaps words 0 and 1 with 30 and 31.
                std::swap(ctx.sk[i], ctx.sk[30 - i]);
                std::swap(ctx.sk[i + 1], ctx.sk[31 - i]);
            }
            std::memcpy(previous, in + at, 8);  // in and out may be the same buffer
        }
        ok = mbedtls_des_crypt_ecb(&ctx, in + at, out + at) == 0;
        // When enciphering, the cipher block exists only after the DES step, so it is saved here
        // and not before.
        if (encrypt)
            std::memcpy(previous, out + at, 8);
    }
    mbedtls_platform_zeroize(base, sizeof base);
#else
    // mbed TLS 3 makes the context's fields private, so here the schedule is set through the
    // library's functions for each block.
    std::uint8_t k[8];
    for (std::uint32_t at = 0; at < len && ok; at += 8) {
        keyFor(k, key, at ? previous : nullptr);
        if (!encrypt)
            std::memcpy(previous, in + at, 8);
        ok = (encrypt ? mbedtls_des_setkey_enc(&ctx, k) : mbedtls_des_setkey_dec(&ctx, k)) == 0
             && mbedtls_des_crypt_ecb(&ctx, in + at, out + at) == 0;
        if (encrypt)
            std::memcpy(previous, out + at, 8);
    }
    mbedtls_platform_zeroize(k, sizeof k);
#endif
    mbedtls_des_free(&ctx);
    return ok;
}

bool QWVHasSessionKey()
{
    // A new demand from isNeedGetSessionKey shows up here only once sendSecured has picked it up.
    return !g_needSessionKey;
}
