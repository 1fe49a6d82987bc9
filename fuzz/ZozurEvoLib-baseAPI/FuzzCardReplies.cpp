// The card commands' reply parsers against hostile keys. The input is a mode
// byte and a list of plain replies (each behind a 2-byte big-endian length)
// that a fake key hands out in turn, padded and enciphered under the session
// key, so the parsers above the channel see exactly those bytes.
//
// The mode byte's high four bits let the list drive the handshake as well:
// the identification answer, the session-key answer (the fake key then
// enciphers under whatever key the library unwraps from it), and the
// transport results of both steps.

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransport.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransportCode.h"
#include "ZozurEvoLib/baseAPI/QWVCardCommand.h"
#include "ZozurEvoLib/baseAPI/QWVKeyInfo.h"
#include "ZozurEvoLib/baseAPI/QWVPinCommand.h"
#include "ZozurEvoLib/baseAPI/QWVRsaPublicKey.h"
#include "ZozurEvoLib/baseAPI/QWVSecureChannel.h"
#include "ZozurEvoLib/baseAPI/QWVSignCommand.h"
#include "kit/core/Settings.h"
#include "tools/keysim/Card.h"
#include "tools/keysim/SecureChannel.h"

#include <QByteArray>
#include <QList>

#include <cstring>
#include <optional>

namespace {

// The first byte of an input picks one of ten targets and four handshake switches. Modes 0 and 1
// pass the remaining bytes straight to parsers; the other modes cut them into replies, install a
// FuzzKey as the shared transport and run card commands against it. The handshake switches and the
// ordinary exchanges draw on the same reply queue in call order, so a switched-on handshake step
// uses up replies before the command sees its own. The maker key generated here is also written to
// the settings, and the fake key works with that same key.
const QByteArray kModel = QByteArray::fromHex("5A4F5A5552455631");

// Bits of the first byte's high half, free to combine. A first byte of 0x50 gives 5, that is 4 +
// 1: the identification step takes a transport result from the list and then its answer.
constexpr int kFuzzIdentification = 1;
constexpr int kFuzzSessionKey = 2;
constexpr int kFuzzHandshakeResult = 4;
constexpr int kFuzzSessionKeyResult = 8;

// A transport result out of a reply: up to four bytes, big-endian.
std::uint32_t resultOf(const QByteArray& reply)
{
    // An empty reply gives 0, which es_transmit treats as success; the bytes 01 02 give 0x0102,
    // and bytes after the fourth are ignored.
    std::uint32_t r = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(reply.size(), 4); ++i)
        r = (r << 8) | std::uint8_t(reply[i]);
    return r;
}

// Serves one input: the session key, the exchange count and the reply queue start anew with each
// object. It holds the maker key by reference, so that key must outlive it.
class FuzzKey final : public QWVTransport {
public:
    FuzzKey(const keysim::RsaKey& maker, int handshake) : maker_(maker), handshake_(handshake) {}

    std::uint32_t es_transmit(const std::uint8_t* send, std::uint32_t sendLen, std::uint8_t* recv,
                              std::uint32_t* recvLen, int, bool isHandshake, bool, std::uint8_t, bool) override
    {
        const QByteArray bytes(reinterpret_cast<const char*>(send), qsizetype(sendLen));
        QByteArray answer;
        if (isHandshake) {
            // The result is popped before the answer. A nonzero one ends the call with recv
            // untouched; a zero one lets the step go on, and the following reply becomes the
            // answer if that switch is set too.
            if (handshake_ & kFuzzHandshakeResult) {
                if (const std::uint32_t r = resultOf(next()))
                    return r;
            }
            answer = handshake_ & kFuzzIdentification ? next() : keysim::SecureChannel::identificationAnswer(kModel);
        } else if (bytes == QByteArray::fromHex("0047474B80")) {
            // This step is known by its exact command bytes, not by a flag, so a frame that
            // differs in one byte counts as an ordinary exchange.
            if (handshake_ & kFuzzSessionKeyResult) {
                if (const std::uint32_t r = resultOf(next()))
                    return r;
            }
            if (handshake_ & kFuzzSessionKey) {
                answer = next();
                // Taken from the very answer that goes out, so later replies are enciphered under
                // the key the other side derives from it. An unusable answer leaves the key empty.
                sessionKey_ = unwrapped(answer);
            } else {
                answer = channel_.openSession(maker_, QByteArray::fromHex("0123456789ABCDEF")).value_or(QByteArray());
                sessionKey_ = channel_.sessionKey();
            }
        } else {
            // Bounds a command that keeps sending, since an empty queue still yields an answer:
            // the 65th ordinary exchange times out. Handshake steps are not counted.
            if (++exchanges_ > 64)
                return QWVValue(QWVTransportCode::TimeOut);
            const QByteArray plain = replies.isEmpty() ? QByteArray::fromHex("6A82") : replies.takeFirst();
            answer = raw ? plain : enciphered(plain);
        }
        // recvLen brings the capacity in and takes the length out, so it is checked before the
        // copy; an answer that is too long writes nothing.
        if (*recvLen < std::uint32_t(answer.size()))
            return QWVValue(QWVTransportCode::BadArguments);
        std::memcpy(recv, answer.constData(), std::size_t(answer.size()));
        *recvLen = std::uint32_t(answer.size());
        return 0;
    }
    bool isNeedGetSessionKey() override
    {
        // True on the first call only, so one key object asks for a session key once.
        const bool n = need_;
        need_ = false;
        return n;
    }
    // The poll loop ends with the replies (a failed poll), never by waiting.
    void pause(double) override {}

    QList<QByteArray> replies;
    bool raw = false;

private:
    // An exhausted queue gives an empty reply, which resultOf reads as 0.
    QByteArray next() { return replies.isEmpty() ? QByteArray() : replies.takeFirst(); }

    // The key the library takes out of a session-key answer: the first eight
    // bytes of the maker key's public operation over the answer's start.
    QByteArray unwrapped(const QByteArray& answer) const
    {
        const QByteArray n = maker_.modulus();
        const QByteArray e = maker_.exponent();
        QWVRsaPublicKey key;
        // publicRaw gets a pointer without a length, so the answer must hold a full 128-byte block
        // first. The modulus is checked because load is told 128 whatever its real size.
        if (answer.size() < 128 || n.size() != 128
            || !key.load(reinterpret_cast<const std::uint8_t*>(n.constData()), 128,
                         reinterpret_cast<const std::uint8_t*>(e.constData()), std::uint32_t(e.size())))
            return {};
        std::uint8_t block[128];
        if (key.publicRaw(reinterpret_cast<const std::uint8_t*>(answer.constData()), block) != 0)
            return {};
        return QByteArray(reinterpret_cast<const char*>(block), 8);
    }

    QByteArray enciphered(const QByteArray& plain) const
    {
        // Without an 8-byte session key the reply goes out as it is, so a failed unwrap still
        // reaches the code above.
        if (sessionKey_.size() != 8)
            return plain;
        // The 0x80 byte is added even to a reply of whole blocks: 6 bytes become 8 with 80 00, and
        // 8 bytes become 16.
        QByteArray padded = plain + '\x80';
        while (padded.size() % 8)
            padded += '\0';
        return keysim::SecureChannel::chain(sessionKey_, padded, true);
    }

    const keysim::RsaKey& maker_;
    const int handshake_;
    keysim::SecureChannel channel_;
    QByteArray sessionKey_;
    bool need_ = true;
    int exchanges_ = 0;
};

// The PIN-encryption key of a genuine key, so that CHANGE and its write-back
// are reached without the fuzzer having to find an RSA key.
const QByteArray& pinKeyBlob()
{
    // Generated once per process and kept, as making an RSA key for each input would be slow.
    static const QByteArray blob = keysim::Card::publicKeyBlob(*keysim::RsaKey::generate(1024));
    return blob;
}

const keysim::RsaKey& makerKey()
{
    // The settings are filled on the first call only, and they must hold the maker key before any
    // handshake. Building a FuzzKey needs this reference, so they are in place by then.
    static const keysim::RsaKey key = [] {
        auto k = keysim::RsaKey::generate(1024);
        auto& s = kit::core::Settings::shared();
        s.set(QStringLiteral("zozur.channel.makerModulus"), QStringLiteral("hex:") + QString::fromLatin1(k->modulus().toHex()));
        s.set(QStringLiteral("zozur.channel.makerExponent"), QStringLiteral("hex:") + QString::fromLatin1(k->exponent().toHex()));
        s.set(QStringLiteral("zozur.channel.modelIdentity"), QStringLiteral("hex:") + QString::fromLatin1(kModel.toHex()));
        return *k;
    }();
    return key;
}

QList<QByteArray> splitReplies(const std::uint8_t* data, std::size_t size)
{
    QList<QByteArray> out;
    std::size_t at = 0;
    while (at + 2 <= size && out.size() < 64) {
        // A length larger than what is left is cut to fit: 00 05 AA BB gives the reply AA BB. A
        // zero length gives an empty reply, and a single byte left at the end is dropped.
        const std::size_t n = std::min<std::size_t>((std::size_t(data[at]) << 8) | data[at + 1], size - at - 2);
        out << QByteArray(reinterpret_cast<const char*>(data + at + 2), qsizetype(n));
        at += 2 + n;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // Low halves 10 to 15 wrap round to modes 0 to 5, so 0x1C means mode 2 with handshake 1.
    const std::uint8_t mode = (data[0] & 0x0F) % 10;
    const int handshake = data[0] >> 4;
    ++data;
    --size;

    if (mode == 0) {
        std::uint8_t slot[6][QWV_SLOT_SIZE];
        std::uint32_t lens[6], count = 0;
        parseMultiAPDU(slot, lens, 6, &count, data, std::uint32_t(std::min<std::size_t>(size, 4096)));
        return 0;
    }
    if (mode == 1) {
        QWVRsaPublicKey key;
        MakeAuthKey(key, data, std::uint32_t(std::min<std::size_t>(size, 2048)));
        // Rounded down to whole 8-byte blocks, 21 bytes to 16. The 4096 limit is itself a multiple
        // of 8, so the cut keeps the blocks whole.
        const std::size_t n = size - size % 8;
        QWVUnpadReply(data, std::uint32_t(std::min<std::size_t>(n, 4096)));
        return 0;
    }

    FuzzKey key(makerKey(), handshake);
    key.replies = splitReplies(data, size);
    key.raw = mode == 8;
    QWVTransport::setShared(&key);
    switch (mode) {
    case 2: {
        std::uint8_t id[12];
        std::uint32_t len = sizeof id;
        getDeviceID_Multi(id, &len);
        break;
    }
    case 3: {
        std::uint8_t id[17];
        std::uint32_t idLen = 0, version = 0, tokenSize = 0;
        if (SelectTokenInfo(id, &idLen, &version, &tokenSize, true) == 0)
            ReadTokenInfoEx(tokenSize);
        break;
    }
    case 4: {
        std::uint8_t cert[QWV_CERT_CAPACITY], blob[QWV_BLOB_CAPACITY], ref = 0;
        std::uint32_t certLen = sizeof cert, blobLen = sizeof blob, modLen = 0;
        ReadPublicInfo(nullptr, 0, cert, &certLen, blob, &blobLen, &ref, &modLen);
        break;
    }
    case 5: {
        std::uint8_t tries = 0, orientation = 0, blob[QWV_BLOB_CAPACITY], challenge[64];
        std::uint32_t blobLen = sizeof blob, challengeLen = sizeof challenge;
        // The blob and challenge that the fuzzed replies produced go on into the PIN command. The
        // parity of the body's size picks it: odd changes the PIN, even verifies it.
        if (PINInfoInit(&tries, &orientation, blob, &blobLen, challenge, &challengeLen, true) == 0) {
            const std::uint8_t pin[8] = {'1', '2', '3', '4', '5', '6', '7', '8'};
            if (size % 2)
                ChangePIN(pin, 8, pin, 8, blob, blobLen, challenge, challengeLen);
            else
                VerifyPIN(pin, 8, blob, blobLen, challenge, challengeLen);
        }
        break;
    }
    case 6: {
        _PUBLIC_INFO_ST info;
        info.keyIndex = 2;
        info.modulusLen = 128;
        std::uint8_t message[900] = {};
        std::uint8_t signature[QWV_SIGNATURE_CAPACITY];
        std::uint32_t len = sizeof signature;
        Sign(&info, message, size % 2 ? 900 : 451, QWV_SIGN_KIND, signature, &len);
        break;
    }
    case 7:
        WaitingForKeyDown();
        break;
    case 8: {
        std::uint8_t reply[QWV_TRANSMIT_REPLY];
        std::uint32_t len = sizeof reply;
        const std::uint8_t cmd[5] = {0x80, 0xFC, 0x02, 0x00, 0x20};
        im_Transmit(cmd, 5, reply, &len, 0, false);
        break;
    }
    case 9: {
        // PINInfoInit is not called here, so the replies left after the handshake all go to
        // ChangePIN.
        const QByteArray& blob = pinKeyBlob();
        const std::uint8_t oldPin[8] = {'1', '2', '3', '4', '5', '6', '7', '8'};
        const std::uint8_t newPin[8] = {'8', '7', '6', '5', '4', '3', '2', '1'};
        const std::uint8_t challenge[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        ChangePIN(oldPin, 8, newPin, 8, reinterpret_cast<const std::uint8_t*>(blob.constData()),
                  std::uint32_t(blob.size()), challenge, 8);
        break;
    }
    default:
        break;
    }
    // The key is a local object, so the shared pointer must be cleared before it goes out of
    // scope.
    QWVTransport::setShared(nullptr);
    return 0;
}
