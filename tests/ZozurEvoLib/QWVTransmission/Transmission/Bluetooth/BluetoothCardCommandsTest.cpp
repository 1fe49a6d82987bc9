/*
 * Runs the public card commands over the Bluetooth transport against a simulated key, from the
 * first identification to a PIN check and a signature. start() wires the chain: commands go to the
 * shared transport, through the fake accessory and KeySimCcidLink to the CCID front, and on to the
 * simulator; answers take the same way back. The tests judge both the results and the simulator's
 * trace, whose line counts show whether a step was repeated or left out.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/QWVBluetoothTransport.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransportCode.h"
#include "ZozurEvoLib/baseAPI/QWVApiCode.h"
#include "ZozurEvoLib/baseAPI/QWVKeyInfo.h"
#include "ZozurEvoLib/baseAPI/QWVPinCommand.h"
#include "ZozurEvoLib/baseAPI/QWVSignCommand.h"
#include "kit/core/Settings.h"
#include "kit/test/FakeByteStreamDevice.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/SettingsScope.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/KeySimCcidLink.h"
#include "tests/ZozurEvoLib/baseAPI/SignatureCheck.h"
#include "tests/tools/keysim/TestKeys.h"
#include "tools/keysim/CcidFront.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives a view of the array's bytes, not a copy, so the array must stay alive and unchanged while
// the pointer is in use.
const std::uint8_t* u8(const QByteArray& b)
{
    return reinterpret_cast<const std::uint8_t*>(b.constData());
}

// Transport type 3 against the simulated key's Bluetooth front, over the
// byte-stream double, on the manual clock.
class CardCommandsOverBluetooth : public ::testing::Test {
protected:
    kit::test::ManualClockScope clock_;
    kit::test::SettingsScope settings_;
    kit::test::FakeByteStreamDevice accessories_;
    // The order of these members matters: the front refers to the simulator and the link to the
    // front, and destruction runs from the last member to the first.
    std::unique_ptr<keysim::KeySim> sim_;
    std::unique_ptr<keysim::CcidFront> front_;
    std::unique_ptr<KeySimCcidLink> link_;
    std::unique_ptr<QWVBluetoothTransport> transport_;

    // Must be called first in a test, since nothing is plugged in and no transport is shared
    // before it. A special card or frame setup has to be passed in here, because the config is
    // moved into the simulator.
    void start(keysim::KeySimConfig config = keysim::test::standardConfig(), keysim::CcidFrontConfig frames = {})
    {
        auto& s = kit::core::Settings::shared();
        // The simulated maker's public key is put in the settings, as hex text with a "hex:"
        // prefix, before any command can run.
        const keysim::RsaKey& maker = keysim::test::makerKey();
        s.set(QStringLiteral("zozur.channel.makerModulus"), QStringLiteral("hex:") + QString::fromLatin1(maker.modulus().toHex()));
        s.set(QStringLiteral("zozur.channel.makerExponent"), QStringLiteral("hex:") + QString::fromLatin1(maker.exponent().toHex()));
        sim_ = std::make_unique<keysim::KeySim>(std::move(config));
        front_ = std::make_unique<keysim::CcidFront>(*sim_, frames);
        link_ = std::make_unique<KeySimCcidLink>(accessories_, *front_);
        // The key is connected before the transport exists, so the transport finds it present at
        // once.
        link_->connect(QWVBluetoothTransport::protocolSetting());
        transport_ = std::make_unique<QWVBluetoothTransport>(accessories_);
        // The command functions take no transport argument and reach this one through the shared
        // pointer, which is a plain pointer to an object the fixture owns.
        QWVTransport::setShared(transport_.get());
    }

    std::uint32_t deviceId(QByteArray* id = nullptr)
    {
        std::uint8_t out[16] = {};
        // The length goes in as the capacity, 16, and comes back as the number of bytes written.
        // The caller's id is set on success only.
        std::uint32_t len = sizeof out;
        const std::uint32_t r = getDeviceID_Multi(out, &len);
        if (id && r == 0)
            *id = QByteArray(reinterpret_cast<const char*>(out), int(len));
        return r;
    }

    // Counts trace lines by their beginning, so a prefix must be long enough to tell one kind of
    // line from another.
    int traced(const QString& prefix) const { return int(sim_->trace().linesStartingWith(prefix).size()); }
};

TEST_F(CardCommandsOverBluetooth, TheDeviceIdentityAfterIdentificationAndSessionKey)
{
    start();
    QByteArray id;
    ASSERT_EQ(deviceId(&id), 0u);
    EXPECT_EQ(id, keysim::test::kIdentity);
    // One call on a fresh key needs one parameter request, one session key command and one batch;
    // a higher count would mean that a step was repeated.
    EXPECT_EQ(traced(QStringLiteral("ccid: get parameter 2")), 1);
    EXPECT_EQ(traced(QStringLiteral("cmd: 00 47 47 4B 80")), 1);
    EXPECT_EQ(traced(QStringLiteral("ccid: batch")), 1);
}

TEST_F(CardCommandsOverBluetooth, TheCertificateArrivesInChainedFrames)
{
    const auto config = keysim::test::standardConfig();
    // The small frame setting makes the certificate too long for one frame, so the answer has to
    // be fetched piece by piece.
    start(config, keysim::CcidFrontConfig{64});
    std::uint8_t cert[QWV_CERT_CAPACITY], blob[QWV_BLOB_CAPACITY];
    std::uint32_t certLen = sizeof cert, blobLen = sizeof blob, modulusLen = 0;
    std::uint8_t reference = 0;
    ASSERT_EQ(ReadPublicInfo(nullptr, 0, cert, &certLen, blob, &blobLen, &reference, &modulusLen), 0u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(cert), int(certLen)), config.card.certificate);
    // 128 bytes are a modulus of 1024 bits.
    EXPECT_EQ(modulusLen, 128u);
    // Both traces are needed: one shows that the key split its answer, the other that the phone
    // asked for the further frames.
    EXPECT_GT(traced(QStringLiteral("ccid: answer in")), 0);
    EXPECT_GT(traced(QStringLiteral("ccid: next frame")), 0);
}

TEST_F(CardCommandsOverBluetooth, PinVerifyAndASignatureThatVerifies)
{
    auto config = keysim::test::standardConfig();
    // The decision must be queued before start(), as the simulator takes over the config there.
    config.card.decisions.push_back({keysim::Decision::Kind::Confirm, 2, 0});
    start(config);
    // Sign() needs this record complete, so it is filled from ReadPublicInfo: the key index and
    // modulus length directly, the certificate and public key from the buffers, cut to the lengths
    // that came back.
    _PUBLIC_INFO_ST info;
    std::uint8_t cert[QWV_CERT_CAPACITY], blob[QWV_BLOB_CAPACITY];
    std::uint32_t certLen = sizeof cert, blobLen = sizeof blob;
    ASSERT_EQ(ReadPublicInfo(nullptr, 0, cert, &certLen, blob, &blobLen, &info.keyIndex, &info.modulusLen), 0u);
    info.cert = QByteArray(reinterpret_cast<const char*>(cert), int(certLen));
    info.certLen = certLen;
    info.pubKey = QByteArray(reinterpret_cast<const char*>(blob), int(blobLen));
    info.pubKeyLen = blobLen;

    std::uint8_t tries = 0, pinBlob[QWV_BLOB_CAPACITY], challenge[16];
    std::uint32_t pinBlobLen = sizeof pinBlob, challengeLen = sizeof challenge;
    // The blob and challenge from this call are inputs of VerifyPIN, so the two calls must stay
    // together and in this order.
    ASSERT_EQ(PINInfoInit(&tries, pinBlob, &pinBlobLen, challenge, &challengeLen), 0u);
    const QByteArray pin = keysim::test::kPin;
    ASSERT_EQ(VerifyPIN(u8(pin), std::uint32_t(pin.size()), pinBlob, pinBlobLen, challenge, challengeLen), 0u);

    const QByteArray message = QByteArray(600, 'm');
    std::uint8_t out[QWV_SIGNATURE_CAPACITY];
    std::uint32_t len = sizeof out;
    ASSERT_EQ(Sign(&info, u8(message), std::uint32_t(message.size()), QWV_SIGN_KIND, out, &len), 0u);
    // The check uses the certificate, not the blob given to Sign(), so it also proves that the
    // signing key belongs to the certificate.
    EXPECT_TRUE(verifiesWith(info.cert, message, QByteArray(reinterpret_cast<const char*>(out), int(len))));
}

TEST_F(CardCommandsOverBluetooth, TheLinkRidesOutWaitingStaleAndSplitAnswers)
{
    start();
    // One fault is injected before each call, and the call must hide it: result 0 and the right
    // identity. No command ran before the first round, so that one also covers the identification
    // and session key setup.
    for (keysim::CcidFault fault :
         {keysim::CcidFault::MoreTime, keysim::CcidFault::StaleSequence, keysim::CcidFault::Split,
          keysim::CcidFault::Drop}) {
        SCOPED_TRACE(int(fault));
        front_->injectFault(fault);
        QByteArray id;
        ASSERT_EQ(deviceId(&id), 0u);
        EXPECT_EQ(id, keysim::test::kIdentity);
    }
}

TEST_F(CardCommandsOverBluetooth, AKeyThatWentAwayGetsANewSessionKeyWhenItIsBack)
{
    start();
    ASSERT_EQ(deviceId(), 0u);
    link_->disconnect();
    // Lets the disconnect event arrive before the next command.
    clock_.advance(0.1);
    EXPECT_EQ(deviceId(), QWVValue(QWVApiCode::NoKey));
    // The count is still the one of the first call, so the failed command did not reach the key.
    EXPECT_EQ(traced(QStringLiteral("ccid: batch")), 1);
    link_->connect(QWVBluetoothTransport::protocolSetting());
    clock_.advance(4);
    // Replugging the simulator goes with the new connection: the session key of the first call no
    // longer serves, and the count of key commands must rise from 1 to 2.
    sim_->replug();
    ASSERT_EQ(deviceId(), 0u);
    EXPECT_EQ(traced(QStringLiteral("cmd: 00 47 47 4B 80")), 2);
    EXPECT_EQ(traced(QStringLiteral("ccid: batch")), 2);  // nothing stale went out meanwhile
}

TEST_F(CardCommandsOverBluetooth, TheEntryChecksAndStops)
{
    start();
    const std::uint8_t hello = 3;
    std::uint8_t answer[16];
    std::uint32_t len = sizeof answer;
    // The capacity of 16 is more than the ten bytes of the identification, and len comes back as
    // the real length.
    ASSERT_EQ(transport_->es_transmit(&hello, 1, answer, &len, 0, true, false, 2, true), 0u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(answer), int(len)), sim_->identification());

    // A buffer that is too small is refused, and len keeps its 9 instead of telling the size
    // needed.
    len = 9;  // one byte short of the identification answer
    EXPECT_EQ(transport_->es_transmit(&hello, 1, answer, &len, 0, true, false, 2, true),
              QWVValue(QWVTransportCode::BadArguments));
    EXPECT_EQ(len, 9u);
    EXPECT_EQ(transport_->es_transmit(&hello, 0, answer, &len, 0, true, false, 2, true),
              QWVValue(QWVTransportCode::BadArguments));

    // The request is made while nothing is being sent; it is remembered and ends the next
    // transmit.
    transport_->stopTransmit();
    const std::uint8_t select[] = {0x00, 0x47, 0x47, 0x4B, 0x80};
    // The full capacity is restored so that the result is Stopped and not the argument error seen
    // above.
    len = sizeof answer;
    EXPECT_EQ(transport_->es_transmit(select, sizeof select, answer, &len, 0, false, false, 2, true),
              QWVValue(QWVTransportCode::Stopped));
}

}  // namespace
