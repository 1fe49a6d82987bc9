/*
 * Calls the signing-key API against a simulated key in memory and checks both the returned value
 * and the last error code. A test prepares the card configuration, starts the key, makes its calls
 * and then reads the error; changes to a card already running go through onCard. The recording
 * transport shows which commands really went out, so a guard can be proved to act before any
 * exchange. Permission, signing flow, stop request and presence monitor are hooks that tests
 * replace with lambdas. The same typed cases that run over the audio path are also run here.
 */
#include "ZozurEvoLib/QWVExceptionHandler.h"
#include "ZozurEvoLib/QWVKeyTransport.h"
#include "ZozurEvoLib/QWVLibraryState.h"
#include "ZozurEvoLib/QWVSignFlow.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransmitDelegate.h"
#include "ZozurEvoLib/ZozurEvoLib.h"
#include "ZozurEvoLib/baseAPI/QWVKeyCache.h"
#include "ZozurEvoLib/baseAPI/QWVKeyInfo.h"
#include "ZozurEvoLib/baseAPI/QWVPinCommand.h"
#include "ZozurEvoLib/baseAPI/QWVSignCommand.h"
#include "ZozurEvoLib/baseAPI/p7sign/PKCS7Encode.h"
#include "kit/core/Paths.h"
#include "kit/crypto/Base64.h"
#include "tests/ZozurEvoLib/ApiFixture.h"
#include "tests/ZozurEvoLib/KeyApiCases.h"
#include "tests/ZozurEvoLib/baseAPI/KeyFixture.h"
#include "tests/ZozurEvoLib/baseAPI/OpensslProgram.h"
#include "tools/keysim/Card.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>

namespace {

// The simulated key in memory.
class KeyInMemory : public KeyFixture {
protected:
    // Exchanges that went to the key beyond the handshake.
    int exchanges() const { return int(transport_->sent().filter(QRegularExpression("^(batch|command)$")).size()); }
    // Forgets what was sent so far, so that a later count covers only the exchanges after this
    // point.
    void clearExchanges() { transport_->clearSent(); }
    // Counts VERIFY commands by their class and instruction bytes, 00 20, whatever the parameters
    // and data.
    int verifies() const { return int(commandsStartingWith("00 20").size()); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(InMemory, KeyApi, KeyInMemory);

// The API against the simulated key in memory.
class Api : public ApiOn<KeyInMemory> {};

// Stands in for the signing dialog by forwarding to a function. run must be set before QWVdoSign
// is called, since calling an empty std::function throws.
class FakeSignFlow final : public QWVSignFlow {
public:
    std::function<int(const QString&, QString*)> run;
    int QWVdoSign(const QString& message, QString* result) override { return run(message, result); }
};

// The maker holds its own copy of run and builds a new flow each time it is called. Lambdas that
// capture test locals by reference must therefore not be run once the test has returned.
void registerFlow(std::function<int(const QString&, QString*)> run)
{
    QWVSignFlow::setMaker([run] {
        auto f = std::make_unique<FakeSignFlow>();
        f->run = run;
        return std::unique_ptr<QWVSignFlow>(std::move(f));
    });
}

TEST_F(Api, GuardsComeInOrderAndNeverReachTheKey)
{
    startKey();
    int tries = -1;
    // With permission granted, a missing output pointer is error 5, even for a PIN of valid
    // length.
    EXPECT_FALSE(ZozurEvoLib::VerifyPIN("12345678", nullptr));
    EXPECT_EQ(error(), "5");
    EXPECT_FALSE(ZozurEvoLib::changePIN({8, "12345678", 8, "87654321"}, nullptr));
    EXPECT_EQ(error(), "5");
    EXPECT_FALSE(ZozurEvoLib::SafeSign("text", nullptr));
    EXPECT_EQ(error(), "5");
    EXPECT_FALSE(ZozurEvoLib::getCertInfo(nullptr));
    EXPECT_EQ(error(), "5");

    // The refusal comes at once, inside the request. The next call again passes a null pointer but
    // now gets 13 instead of 5, so permission is checked before the arguments.
    QWVExceptionHandler::setRecordPermissionRequest([](auto completion) { completion(false); });
    EXPECT_FALSE(ZozurEvoLib::VerifyPIN("12345678", nullptr));
    EXPECT_EQ(error(), "13");
    EXPECT_FALSE(ZozurEvoLib::getSN());
    EXPECT_EQ(error(), "13");
    EXPECT_FALSE(ZozurEvoLib::VerifyPIN("12345678", &tries));
    EXPECT_EQ(error(), "13");
    // A refused call leaves the caller's counter as it was; the -1 would show any write.
    EXPECT_EQ(tries, -1);
    EXPECT_TRUE(transport_->sent().isEmpty());
}

TEST_F(Api, PermissionAnsweredLaterLeavesTheCallAllowed)
{
    startKey();
    std::function<void(bool)> pending;
    // The completion is only stored, so the request returns with no answer and getSN has to go on
    // without one.
    QWVExceptionHandler::setRecordPermissionRequest([&](auto completion) { pending = completion; });
    EXPECT_EQ(ZozurEvoLib::getSN(), QString::fromLatin1(keysim::test::kIdentity));
    ASSERT_TRUE(pending);
    pending(false);
    // A refusal arriving after the call has ended does not touch the last error.
    EXPECT_EQ(error(), "0");
}

TEST_F(Api, CallDuringACallFindsTheLibraryBusy)
{
    startKey();
    // The starting text tells an inner call that returned nothing from one that was never made.
    std::optional<QString> inner = QStringLiteral("unset");
    QString innerError;
    // The flow runs inside SafeSign, while the library is marked busy, so the nested getSN is
    // refused with 11. That error is read here because the outer call overwrites it with 0 on
    // success.
    registerFlow([&](const QString&, QString* result) {
        inner = ZozurEvoLib::getSN();
        innerError = ZozurEvoLib::lastError();
        *result = QStringLiteral("signature");
        // Zero means success, and only then does SafeSign hand on the text written to result.
        return 0;
    });
    int tries = 0;
    EXPECT_EQ(ZozurEvoLib::SafeSign("text", &tries), QStringLiteral("signature"));
    EXPECT_FALSE(inner.has_value());
    EXPECT_EQ(innerError, "11");
    EXPECT_EQ(error(), "0");
    EXPECT_EQ(isDeviceBusy.load(), 0);
    EXPECT_TRUE(transport_->sent().isEmpty());
}

// Only the double can pull the key: a removed key is found before its battery.
TEST_F(Api, ARemovedKeyAnswersNothing)
{
    startKey();
    onCard([](keysim::CardConfig& c) { c.battery = 0; });
    transport_->setRemoved(true);
    EXPECT_FALSE(ZozurEvoLib::getSN());
    EXPECT_EQ(error(), "1");
    // Without an audio transport no key answers.
    QWVKeyTransport::setTransport(QWVKeyTransport::Audio, nullptr);
    // The key is put back so that error 1 can come only from the missing audio transport.
    transport_->setRemoved(false);
    EXPECT_FALSE(ZozurEvoLib::getSN());
    EXPECT_EQ(error(), "1");
}

TEST_F(Api, KeyWithoutCertificate)
{
    auto config = keysim::test::standardConfig();
    // The certificate is removed before the start, so the key never has one. Both the raw and the
    // parsed query then report 9.
    config.card.certificate.clear();
    startKey(config);
    EXPECT_FALSE(ZozurEvoLib::getCert());
    EXPECT_EQ(error(), "9");
    _CERT_INFO_ info;
    EXPECT_FALSE(ZozurEvoLib::getCertInfo(&info));
    EXPECT_EQ(error(), "9");
}

// A self-signed certificate for the key's own key pair with a 20-byte serial,
// made by the openssl program.
QByteArray certificateWithLongSerial()
{
    QTemporaryDir dir;
    QFile key(dir.filePath("key.pem"));
    if (!key.open(QIODevice::WriteOnly) || key.write(keysim::test::userKey1024().privatePem()) <= 0)
        return {};
    // Closing writes the buffered PEM out to disk, which must happen before openssl reads the
    // file.
    key.close();
    QProcess p;
    // The serial starts with 7F, whose top bit is clear, so DER needs no leading zero byte and the
    // number stays at 20 bytes.
    p.start("openssl", {"req", "-x509", "-new", "-key", dir.filePath("key.pem"), "-subj", "/CN=long serial", "-days",
                        "30", "-set_serial", "0x7F0102030405060708090A0B0C0D0E0F10111213", "-outform", "DER", "-out",
                        dir.filePath("cert.der")});
    // A program that cannot be started, runs too long or fails gives an empty array, which the
    // caller has to check.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QFile cert(dir.filePath("cert.der"));
    return cert.open(QIODevice::ReadOnly) ? cert.readAll() : QByteArray();
}

// Twenty bytes as hex pairs with colons need 20 * 3 - 1 = 59 characters. Sixteen bytes with their
// colons take 48, so the 49th character is the first digit of the seventeenth byte, 10.
TEST_F(Api, LongSerialIsCutToEndInsideItsField)
{
    auto config = keysim::test::standardConfig();
    config.card.certificate = certificateWithLongSerial();
    ASSERT_FALSE(config.card.certificate.isEmpty());
    startKey(config);
    _CERT_INFO_ info;
    ASSERT_EQ(ZozurEvoLib::getCertInfo(&info), QStringLiteral("0"));
    // Cut at the field's 49 characters, inside the seventeenth byte.
    EXPECT_STREQ(info.serial, "7F:01:02:03:04:05:06:07:08:09:0A:0B:0C:0D:0E:0F:1");
    EXPECT_STREQ(info.subject, "CN=long serial");
    EXPECT_STREQ(info.issuer, "CN=long serial");
}

TEST_F(Api, NoTriesLeftSendsNoVerify)
{
    startKey();
    onCard([](keysim::CardConfig& c) { c.triesLeft = 0; });
    int tries = -1;
    // The PIN is the right one, so error 2 comes from the tries counter alone. The library must
    // learn the counter by another command, since no VERIFY is sent.
    EXPECT_FALSE(ZozurEvoLib::VerifyPIN(QString::fromLatin1(keysim::test::kPin), &tries));
    EXPECT_EQ(error(), "2");
    EXPECT_EQ(verifies(), 0);
}

// passes says only that the length is accepted; the PINs listed here are all wrong for the card.
struct LengthCase {
    const char* name;
    const char* pin;  // UTF-8
    bool passes;
};

class ApiPinLength : public Api, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(ApiPinLength, PinLengthCountsUtf8Bytes)
{
    startKey();
    int tries = -1;
    // The call fails either way and the code tells why: 3 after one VERIFY for a wrong PIN, 14
    // with nothing verified for a bad length.
    EXPECT_FALSE(ZozurEvoLib::VerifyPIN(QString::fromUtf8(GetParam().pin), &tries));
    EXPECT_EQ(error(), GetParam().passes ? "3" : "14");
    EXPECT_EQ(verifies(), GetParam().passes ? 1 : 0);
}

// Lengths from 8 to 14 bytes pass. Each Chinese character takes three bytes in UTF-8, so four of
// them and two letters make 14, while five make 15 although they are only five characters.
INSTANTIATE_TEST_SUITE_P(Lengths, ApiPinLength,
                         ::testing::Values(LengthCase{"seven", "1234567", false},
                                           LengthCase{"fifteen", "123456789012345", false},
                                           LengthCase{"empty", "", false},
                                           LengthCase{"eight", "00000000", true},
                                           LengthCase{"fourteen_bytes_of_chinese", "密码密码ab", true},
                                           LengthCase{"fifteen_bytes_of_chinese", "密码密码密", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Api, NullPinIsALengthError)
{
    startKey();
    int tries = 0;
    // A null string counts as length zero and gives 14, unlike a null counter pointer, which gives
    // 5.
    EXPECT_FALSE(ZozurEvoLib::VerifyPIN(QString(), &tries));
    EXPECT_EQ(error(), "14");
}

TEST_F(Api, UnusablePinKeyIsACommunicationError)
{
    auto config = keysim::test::standardConfig();
    // The card offers a 2048-bit key for PIN encryption, which the library cannot use. Verifying
    // and changing both end in 8 rather than in a PIN error.
    config.card.pinKey = keysim::test::userKey2048();
    startKey(config);
    int tries = 0;
    EXPECT_FALSE(ZozurEvoLib::VerifyPIN(QString::fromLatin1(keysim::test::kPin), &tries));
    EXPECT_EQ(error(), "8");
    EXPECT_FALSE(ZozurEvoLib::changePIN({8, QString::fromLatin1(keysim::test::kPin), 8, "87654321"}, &tries));
    EXPECT_EQ(error(), "8");
}

TEST_F(Api, SuccessAfterAFailureSetsLastErrorToZero)
{
    startKey();
    // A failure is produced first, so that the final 0 is known to be written by the success and
    // not left from the start.
    transport_->setRemoved(true);
    EXPECT_FALSE(ZozurEvoLib::getSN());
    EXPECT_EQ(error(), "1");
    transport_->setRemoved(false);
    int tries = 0;
    EXPECT_EQ(ZozurEvoLib::VerifyPIN(QString::fromLatin1(keysim::test::kPin), &tries), QStringLiteral("0"));
    EXPECT_EQ(error(), "0");
}

TEST_F(Api, ChangePinArgumentsAndRefusals)
{
    startKey();
    int tries = -1;
    const QString pin = QString::fromLatin1(keysim::test::kPin);
    // The list holds old length, old PIN, new length and new PIN. With the fourth item missing the
    // call is refused as a bad argument.
    EXPECT_FALSE(ZozurEvoLib::changePIN({8, pin, 8}, &tries));
    EXPECT_EQ(error(), "5");
    EXPECT_FALSE(ZozurEvoLib::changePIN({8, pin, 7, "1234567"}, &tries));
    EXPECT_EQ(error(), "14");
    EXPECT_FALSE(ZozurEvoLib::changePIN({7, "1234567", 8, pin}, &tries));
    EXPECT_EQ(error(), "14");
    // Both lengths are valid but the old PIN is wrong, so the card itself refuses and the
    // remaining tries come back through the pointer.
    EXPECT_FALSE(ZozurEvoLib::changePIN({8, "87654321", 8, "11112222"}, &tries));
    EXPECT_EQ(error(), "3");
    EXPECT_EQ(tries, 5);
    onCard([](keysim::CardConfig& c) { c.triesLeft = 0; });
    EXPECT_FALSE(ZozurEvoLib::changePIN({8, pin, 8, "11112222"}, &tries));
    EXPECT_EQ(error(), "2");
}

TEST_F(Api, SafeSignRunsTheRegisteredFlow)
{
    startKey();
    int tries = -1;
    // Without a registered flow there is nothing to run, and the call ends in 6.
    EXPECT_FALSE(ZozurEvoLib::SafeSign("text", &tries));
    EXPECT_EQ(error(), "6");

    QWVSignFlow* during = nullptr;
    registerFlow([&](const QString& message, QString*) {
        // The global points at the flow only while it runs. The flow is gone after SafeSign, so
        // the saved pointer is compared with null and never followed.
        during = QWV_SignController.load();
        EXPECT_EQ(message, "text");
        // The flow passes the remaining tries back through this global and its failure through the
        // return value; SafeSign copies them to the pointer and the last error.
        QWV_gPINRetrys = 4;
        return 3;
    });
    EXPECT_FALSE(ZozurEvoLib::SafeSign("text", &tries));
    EXPECT_EQ(error(), "3");
    EXPECT_EQ(tries, 4);
    EXPECT_NE(during, nullptr);
    EXPECT_EQ(QWV_SignController.load(), nullptr);
}

TEST_F(Api, IncomingCallStopsOnlyARunningSignature)
{
    startKey();
    int stops = 0;
    QWVKeyTransport::setStopTransmit([&] { ++stops; });
    QWVExceptionHandler::callEvent(QWVExceptionHandler::CallState::Incoming);
    EXPECT_EQ(stops, 0);
    // Dialing, connected and disconnected calls leave the transfer alone; only an incoming one
    // asks for a stop. The flow then ends with its own code 12, which becomes the last error.
    registerFlow([&](const QString&, QString*) {
        QWVExceptionHandler::callEvent(QWVExceptionHandler::CallState::Dialing);
        QWVExceptionHandler::callEvent(QWVExceptionHandler::CallState::Connected);
        QWVExceptionHandler::callEvent(QWVExceptionHandler::CallState::Disconnected);
        EXPECT_EQ(stops, 0);
        QWVExceptionHandler::callEvent(QWVExceptionHandler::CallState::Incoming);
        return 12;
    });
    int tries = 0;
    EXPECT_FALSE(ZozurEvoLib::SafeSign("text", &tries));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(error(), "12");
    // After the signature the kept call centre no longer stops anything.
    QWVExceptionHandler::callEvent(QWVExceptionHandler::CallState::Incoming);
    EXPECT_EQ(stops, 1);
}

TEST_F(Api, DeviceConnectAnswersThePresenceMonitorsReport)
{
    startKey();
    // With no monitor installed nobody reports a key, so the answer is no even though one has been
    // started.
    EXPECT_FALSE(ZozurEvoLib::isDeviceConnect());
    bool present = true;
    // The monitor reports to the listener before it returns, so the answer is ready within the
    // same call.
    QWVKeyTransport::setPresenceMonitor([&](QWVTransmitDelegate* listener) {
        if (present)
            listener->didTheDeviceConnected();
        else
            listener->didTheDeviceDisconnected();
    });
    EXPECT_TRUE(ZozurEvoLib::isDeviceConnect());
    present = false;
    EXPECT_FALSE(ZozurEvoLib::isDeviceConnect());
    // No check of permission or busy flag, and the last error stays.
    QWVErrorCode = 8;
    QWVExceptionHandler::setRecordPermissionRequest([](auto completion) { completion(false); });
    present = true;
    EXPECT_TRUE(ZozurEvoLib::isDeviceConnect());
    EXPECT_EQ(error(), "8");
}

}  // namespace
