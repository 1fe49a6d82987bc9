// Hostile input for every way into the simulated key: command APDUs, request
// packets (with and without a session), enciphered commands, samples and
// the Bluetooth front's byte stream.
// The first byte picks the door.

#include "tools/keysim/Card.h"
#include "tools/keysim/CcidFront.h"
#include "tools/keysim/CommandDemodulator.h"
#include "tools/keysim/KeySim.h"
#include "tools/keysim/PacketCodec.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

keysim::KeySimConfig makeConfig()
{
    keysim::KeySimConfig c;
    c.makerKey = keysim::RsaKey::generate(1024).value();
    c.card.identity = "ZE0000000001";
    c.card.modelIdentity = "MODEL-01";
    c.card.pin = "12345678";
    c.card.pinKey = keysim::RsaKey::generate(1024).value();
    c.card.keyPairs.push_back({0, keysim::RsaKey::generate(1024).value()});
    c.card.certificate = QByteArray(300, '\x30');
    c.partSize = 64;
    c.getResponseChunk = 40;
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const keysim::KeySimConfig config = makeConfig();
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    switch (data[0] % 5) {
    case 0: {
        keysim::Card card(config.card);
        // Several commands in a row reach the stateful paths (challenge, MSE, pieces, polls).
        for (int at = 0; at + 2 <= input.size();) {
            const int n = static_cast<quint8>(input[at]);
            card.process(input.mid(at + 1, n), (n & 1) != 0);
            at += 1 + n;
        }
        break;
    }
    case 1: {
        keysim::KeySim key(config);
        key.handle(input);
        key.handle(QByteArray::fromHex("F5540C13000047474B80") + QByteArray(1, '\0'));
        key.handle(input);
        break;
    }
    case 2: {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(input.size() / 2));
        if (!samples.empty())
            std::memcpy(samples.data(), input.constData(), samples.size() * 2);
        keysim::CommandDemodulator demodulator;
        demodulator.feed(samples.data(), samples.size());
        break;
    }
    case 3: {
        keysim::SecureChannel channel;
        if (channel.openSession(config.makerKey, QByteArray::fromHex("0102030405060708")))
            channel.decipher(input);
        keysim::PacketCodec::splitBatch(input);
        keysim::PacketCodec::parseRequest(input);
        break;
    }
    case 4: {
        // The stream in pieces whose sizes the input's bytes give.
        keysim::KeySim key(config);
        keysim::CcidFront front(key, keysim::CcidFrontConfig{16});
        for (int at = 0; at < input.size();) {
            const int n = 1 + static_cast<quint8>(input[at]) % 64;
            front.receive(input.mid(at + 1, n));
            at += 1 + n;
        }
        break;
    }
    }
    return 0;
}
