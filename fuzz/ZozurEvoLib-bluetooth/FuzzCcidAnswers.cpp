// Hostile answers of the Bluetooth key: the two frame parsers on the input
// as it stands, then one exchange of each kind whose answer bytes are the
// input in bursts (the first byte sets the burst size), on the manual clock.

#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/CCIDHelper.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/CCIDTransmission.h"
#include "kit/test/FakeByteStreamDevice.h"
#include "kit/test/ManualClockScope.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    CCIDHelper::Error error;
    CCIDHelper::CCID_recv_apdu_command(input, &error);
    CCIDHelper::CCID_recv_bt_command(input, &error);

    kit::test::ManualClockScope clock;
    kit::test::FakeByteStreamDevice accessories;
    const QString protocol = QStringLiteral("fuzz.key");
    const std::uint64_t key = accessories.connect(QStringLiteral("key"), {protocol}).connectionId;
    const int burst = 1 + data[0] % 32;
    bool answered = false;
    accessories.setPeer([&](const QByteArray&) {
        if (answered)
            return;  // one answer in all: a retry meets silence
        answered = true;
        for (qsizetype at = 0; at < input.size(); at += burst)
            accessories.deliver(key, input.mid(at, burst), 0.01 * double(at / burst));
    });
    DeviceManager manager(accessories, protocol);
    std::atomic<bool> stop{false};
    CCIDTransmission ccid(manager, stop);
    // Answers take the sequence number the fuzzer guesses: put the next frame's there.
    if (input.size() > 6)
        CCIDHelper::setSequenceNumber(static_cast<std::uint8_t>(input[6] - 1));
    QByteArray recv;
    ccid.send(QByteArray::fromHex("00A40000"), recv, 500, (data[0] & 0x40) != 0, false, 0);
    answered = false;
    if (input.size() > 6)
        CCIDHelper::setSequenceNumber(static_cast<std::uint8_t>(input[6] - 1));
    ccid.send(QByteArray(1, '\x03'), recv, 500, false, true, 2);
    return 0;
}
