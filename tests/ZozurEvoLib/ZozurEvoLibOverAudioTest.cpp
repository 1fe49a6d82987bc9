// The signing-key API over the whole audio path to the simulated key in
// memory: the jack transport registered for the API, the worker, the audio
// session, the modem and the key's pipe, on the manual clock.

#include "ZozurEvoLib/QWVExceptionHandler.h"
#include "ZozurEvoLib/QWVKeyTransport.h"
#include "ZozurEvoLib/QWVLibraryState.h"
#include "ZozurEvoLib/QWVSignFlow.h"
#include "ZozurEvoLib/ZozurEvoLib.h"
#include "ZozurEvoLib/baseAPI/QWVKeyCache.h"
#include "ZozurEvoLib/baseAPI/QWVSignUi.h"
#include "kit/core/Paths.h"
#include "kit/crypto/Base64.h"
#include "tests/ZozurEvoLib/ApiFixture.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/AudioJackFixture.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/KeySteps.h"
#include "tests/ZozurEvoLib/baseAPI/OpensslProgram.h"
#include "tools/keysim/Card.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

class ApiOverAudio : public ApiOn<AudioJackFixture> {
protected:
    ~ApiOverAudio() override { QWVSignUi::setHooks({}); }

    // Command and batch packets the key took beyond the session key.
    int exchanges() const
    {
        const auto& t = sim_->trace();
        return int(t.linesStartingWith(QStringLiteral("packet: batch")).size()
                   + t.linesStartingWith(QStringLiteral("packet: command")).size()
                   - t.linesStartingWith(QStringLiteral("cmd: 00 47 47 4B 80 (session key)")).size());
    }

    QString tokenCache() const { return QWVTokenCachePath(kit::core::Paths::documents(), keysim::test::kIdentity); }
    QString publicCache() const { return QWVPublicCachePath(kit::core::Paths::documents(), keysim::test::kIdentity); }
};

TEST_F(ApiOverAudio, SerialNumberAndCertificateDetails)
{
    startKey();
    EXPECT_EQ(ZozurEvoLib::getSN(), QString::fromLatin1(keysim::test::kIdentity));
    EXPECT_EQ(error(), "0");
    _CERT_INFO_ info;
    std::memset(&info, 'x', sizeof info);
    ASSERT_EQ(ZozurEvoLib::getCertInfo(&info), QStringLiteral("0"));
    EXPECT_EQ(error(), "0");
    EXPECT_STREQ(info.issuer, "CN=keysim test CA");
    EXPECT_TRUE(QString::fromUtf8(info.subject).contains("CN=041@0000001@C0012345|U0001@9")) << info.subject;
    EXPECT_LT(std::strcmp(info.validFrom, info.validTo), 0);
    EXPECT_STREQ(info.serial, "4D");
}

TEST_F(ApiOverAudio, CacheFilesAppearOnFirstUseAndLaterCallsCostOneBatch)
{
    startKey();
    const QByteArray cert = sim_->withCard([](keysim::Card& c) { return c.config().certificate; });
    EXPECT_FALSE(QFile::exists(tokenCache()));
    const auto text = ZozurEvoLib::getCert();
    ASSERT_TRUE(text.has_value()) << error().toStdString();
    EXPECT_EQ(kit::crypto::Base64::decode(text->toLatin1()), cert);
    EXPECT_TRUE(QFile::exists(tokenCache()));
    EXPECT_TRUE(QFile::exists(publicCache()));

    sim_->trace().clear();
    EXPECT_EQ(ZozurEvoLib::getCert(), text);
    EXPECT_EQ(exchanges(), 1);
}

struct CacheFault {
    const char* name;
    bool stale;  // else the token file is damaged
};

class ApiOverAudioCache : public ApiOverAudio, public ::testing::WithParamInterface<CacheFault> {};

TEST_P(ApiOverAudioCache, BadCacheHealsAndTheNextCallCostsOneBatch)
{
    startKey();
    const auto text = ZozurEvoLib::getCert();
    ASSERT_TRUE(text.has_value()) << error().toStdString();
    if (GetParam().stale) {
        onCard([](keysim::CardConfig& c) { c.tokenVersion = 9; });
    } else {
        QFile f(tokenCache());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a package");
    }
    EXPECT_EQ(ZozurEvoLib::getCert(), text);
    sim_->trace().clear();
    EXPECT_EQ(ZozurEvoLib::getCert(), text);
    EXPECT_EQ(exchanges(), 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, ApiOverAudioCache,
                         ::testing::Values(CacheFault{"stale", true}, CacheFault{"damaged", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiOverAudio, VerifyPinResults)
{
    startKey();
    int tries = -1;
    EXPECT_EQ(ZozurEvoLib::VerifyPIN(QString::fromLatin1(keysim::test::kPin), &tries), QStringLiteral("0"));
    EXPECT_EQ(error(), "0");
    EXPECT_FALSE(ZozurEvoLib::VerifyPIN("87654321", &tries));
    EXPECT_EQ(error(), "3");
    EXPECT_EQ(tries, 5);
    onCard([](keysim::CardConfig& c) { c.triesLeft = 1; });
    EXPECT_FALSE(ZozurEvoLib::VerifyPIN("87654321", &tries));
    EXPECT_EQ(error(), "2");
}

TEST_F(ApiOverAudio, ChangePinThenOnlyTheNewPinPasses)
{
    startKey();
    int tries = -1;
    const QString pin = QString::fromLatin1(keysim::test::kPin);
    EXPECT_EQ(ZozurEvoLib::changePIN({8, pin, 10, "密码密码ab"}, &tries), QStringLiteral("0"));
    EXPECT_EQ(error(), "0");
    EXPECT_EQ(ZozurEvoLib::VerifyPIN("密码密码ab", &tries), QStringLiteral("0"));
    EXPECT_FALSE(ZozurEvoLib::VerifyPIN(pin, &tries));
    EXPECT_EQ(error(), "3");
    EXPECT_EQ(tries, 5);
    EXPECT_FALSE(ZozurEvoLib::changePIN({8, "87654321", 8, "11112222"}, &tries));
    EXPECT_EQ(error(), "3");
}

TEST_F(ApiOverAudio, LowBatteryAndNoTransport)
{
    startKey();
    onCard([](keysim::CardConfig& c) { c.battery = 0; });
    EXPECT_FALSE(ZozurEvoLib::getSN());
    EXPECT_EQ(error(), "10");
    QWVKeyTransport::setTransport(QWVKeyTransport::Audio, nullptr);
    EXPECT_FALSE(ZozurEvoLib::getSN());
    EXPECT_EQ(error(), "1");
}

// The signing controller's steps through the API over the jack: openssl
// accepts the SignedData against the test CA and finds the exact message.
TEST_F(ApiOverAudio, SignatureVerifiesWithOpensslCms)
{
    auto config = keysim::test::standardConfig();
    config.card.decisions.push_back({keysim::Decision::Kind::Confirm, 1, 0});
    startKey(config);
    QWVSignUi::setHooks({{}, {}, [] {}, [] {}});
    const QByteArray message = QByteArrayLiteral("<T><D><M><k>\xe8\xbd\xac\xe8\xb4\xa6</k><v>100.00</v></M></D></T>");
    QWVSignFlow::setMaker([] {
        class Flow final : public QWVSignFlow {
        public:
            int QWVdoSign(const QString& text, QString* result) override
            {
                return keysteps::signedData(kit::core::Paths::documents(), keysim::test::kPin, text, result);
            }
        };
        return std::unique_ptr<QWVSignFlow>(std::make_unique<Flow>());
    });
    int tries = -1;
    const auto signature = ZozurEvoLib::SafeSign(QString::fromUtf8(message), &tries);
    ASSERT_TRUE(signature.has_value()) << error().toStdString();
    EXPECT_EQ(error(), "0");
    const auto der = kit::crypto::Base64::decode(signature->toLatin1());
    ASSERT_TRUE(der.has_value());
    EXPECT_EQ(OpensslProgram::cmsVerify(*der, keysim::test::caCertificate()), message);
    EXPECT_TRUE(QFile::exists(tokenCache()));
}

}  // namespace
