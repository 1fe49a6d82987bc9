// Client-side cost of one secured exchange: encode a 1 KiB command, pad and
// encipher it, decipher and unpad the longest reply one audio answer carries
// (under its 1,000-byte cap), read its status and data.
// The key's side is precomputed, so only the client's work is measured.

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransport.h"
#include "ZozurEvoLib/baseAPI/QWVCardCommand.h"
#include "ZozurEvoLib/baseAPI/QWVSecureChannel.h"
#include "kit/core/Settings.h"
#include "tools/keysim/SecureChannel.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Three benchmarks time the client's command path: a full exchange, the bulk cipher by itself and
// the splitting of a batch reply. The full exchange runs against a fake transport, which must be
// installed as the shared one before im_TransmitAPDU is called. It answers the handshake and the
// session opening, then hands out one prepared enciphered reply for the other commands. The other
// two work on buffers filled before their loops.
const QByteArray kModel = QByteArray::fromHex("5A4F5A5552455631");
constexpr int kReplyData = 982;

class ReplayKey final : public QWVTransport {
public:
    // The key pair is new in each process, so its public half goes into the settings before the
    // first exchange; openSession later uses the same pair.
    ReplayKey()
    {
        maker_ = *keysim::RsaKey::generate(1024);
        auto& s = kit::core::Settings::shared();
        s.set(QStringLiteral("zozur.channel.makerModulus"), QStringLiteral("hex:") + QString::fromLatin1(maker_.modulus().toHex()));
        s.set(QStringLiteral("zozur.channel.makerExponent"), QStringLiteral("hex:") + QString::fromLatin1(maker_.exponent().toHex()));
        s.set(QStringLiteral("zozur.channel.modelIdentity"), QStringLiteral("hex:") + QString::fromLatin1(kModel.toHex()));
    }

    std::uint32_t es_transmit(const std::uint8_t* send, std::uint32_t sendLen, std::uint8_t* recv,
                              std::uint32_t* recvLen, int, bool isHandshake, bool, std::uint8_t, bool) override
    {
        // Points at the stored reply so that the timed exchanges copy it just once, into recv; it
        // is empty until a session was opened.
        const QByteArray* answer = &reply_;
        QByteArray once;
        if (isHandshake) {
            once = keysim::SecureChannel::identificationAnswer(kModel);
            answer = &once;
        } else if (sendLen == 5 && std::memcmp(send, "\x00\x47\x47\x4B\x80", 5) == 0) {
            once = channel_.openSession(maker_).value_or(QByteArray());
            // The reply of every later exchange: kReplyData bytes and 90 00,
            // 992 bytes enciphered.
            reply_ = channel_.encipher(QByteArray(kReplyData, '\x5A') + QByteArray::fromHex("9000"));
            answer = &once;
        }
        std::memcpy(recv, answer->constData(), std::size_t(answer->size()));
        *recvLen = std::uint32_t(answer->size());
        return 0;
    }
    // Reading the flag spends it: the first call yields true, later ones false, so one session
    // serves the whole run.
    bool isNeedGetSessionKey() override
    {
        const bool n = need_;
        need_ = false;
        return n;
    }

private:
    keysim::RsaKey maker_;
    keysim::SecureChannel channel_;
    QByteArray reply_;
    bool need_ = true;
};

void BM_SecuredExchangeOneAnswer(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the session and the spent flag must carry over.
    static ReplayKey key;
    QWVTransport::setShared(&key);
    std::vector<std::uint8_t> data(1014, 0xA5);  // 1,021 bytes encoded, 1,024 enciphered
    const APDU command(0x80, 0xD6, 0x00, 0x00, std::uint32_t(data.size()), data.data(), 0);
    std::uint8_t reply[1024];
    for (auto _ : state) {
        // Set again on each pass, because the call replaces the buffer's size with the data
        // length, 982 without the status bytes.
        std::uint32_t len = sizeof reply;
        const std::uint32_t sw = im_TransmitAPDU(command, reply, &len, 0);
        if (sw != 0x9000 || len != std::uint32_t(kReplyData))
            state.SkipWithError("exchange failed");
        benchmark::DoNotOptimize(reply);
    }
    QWVTransport::setShared(nullptr);
}
BENCHMARK(BM_SecuredExchangeOneAnswer);

void BM_ChainCipher1KiB(benchmark::State& state)
{
    const std::uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<std::uint8_t> buf(1024, 0x11);
    for (auto _ : state) {
        QWVChainCipher(key, buf.data(), buf.data(), 1024, true);
        benchmark::DoNotOptimize(buf.data());
    }
}
BENCHMARK(BM_ChainCipher1KiB);

void BM_ParseBatchReply(benchmark::State& state)
{
    QByteArray reply;
    // Each record is a length, 0x0022 = 34, then 32 data bytes and 90 00: 36 bytes, or 180 for
    // five.
    for (int i = 0; i < 5; ++i)
        reply += QByteArray::fromHex("0022") + QByteArray(32, '\x01') + QByteArray::fromHex("9000");
    // The last record loses its 90 00, leaving 178 bytes, while its length still says 34.
    reply.chop(2);
    std::uint8_t slot[6][QWV_SLOT_SIZE];
    std::uint32_t lens[6], count = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseMultiAPDU(slot, lens, 6, &count,
                                                reinterpret_cast<const std::uint8_t*>(reply.constData()),
                                                std::uint32_t(reply.size())));
    }
}
BENCHMARK(BM_ParseBatchReply);

}  // namespace

BENCHMARK_MAIN();
