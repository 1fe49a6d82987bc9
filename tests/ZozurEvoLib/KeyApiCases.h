#pragma once

// The API cases that hold on every path to the simulated key. A path is a
// key fixture (see ApiOn) that also counts the exchanges beyond the
// handshake: exchanges() and clearExchanges(). Each path's suite
// instantiates these with INSTANTIATE_TYPED_TEST_SUITE_P.

#include "ZozurEvoLib/QWVKeyTransport.h"
#include "ZozurEvoLib/QWVSignFlow.h"
#include "ZozurEvoLib/ZozurEvoLib.h"
#include "ZozurEvoLib/baseAPI/QWVKeyCache.h"
#include "ZozurEvoLib/baseAPI/QWVSignUi.h"
#include "kit/core/Paths.h"
#include "kit/crypto/Base64.h"
#include "tests/ZozurEvoLib/ApiFixture.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/KeySteps.h"
#include "tests/ZozurEvoLib/baseAPI/OpensslProgram.h"
#include "tools/keysim/Card.h"

#include <QFile>
#include <QRegularExpression>

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

template <class Key>
class KeyApi : public ApiOn<Key> {
protected:
    static QString tokenCache() { return QWVTokenCachePath(kit::core::Paths::documents(), keysim::test::kIdentity); }
    static QString publicCache() { return QWVPublicCachePath(kit::core::Paths::documents(), keysim::test::kIdentity); }

    enum class CacheFault { Stale, Damaged };

    // A bad cache is read again from the key and written anew: the call after
    // the healing one costs one exchange again.
    void healsFrom(CacheFault fault)
    {
        this->startKey();
        const auto text = ZozurEvoLib::getCert();
        ASSERT_TRUE(text.has_value()) << this->error().toStdString();
        if (fault == CacheFault::Stale) {
            this->onCard([](keysim::CardConfig& c) { c.tokenVersion = 9; });
        } else {
            QFile f(tokenCache());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a package");
        }
        EXPECT_EQ(ZozurEvoLib::getCert(), text);
        this->clearExchanges();
        EXPECT_EQ(ZozurEvoLib::getCert(), text);
        EXPECT_EQ(this->exchanges(), 1);
    }

    // The signing controller's steps through the API, the key asked to
    // confirm: openssl accepts the SignedData against the test CA and finds
    // the exact message, and a signature over other bytes does not pass.
    void signatureVerifiesWithOpensslCms(bool certificateReadFirst)
    {
        auto config = keysim::test::standardConfig();
        config.card.decisions.push_back({keysim::Decision::Kind::Confirm, 1, 0});
        this->startKey(config);
        QWVSignUi::setHooks({{}, {}, [] {}, [] {}});
        if (certificateReadFirst) {
            ASSERT_TRUE(ZozurEvoLib::getCert().has_value());
        }
        const QByteArray message =
            QByteArrayLiteral("<T><D><M><k>\xe8\xbd\xac\xe8\xb4\xa6</k><v>100.00</v></M></D></T>");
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
        ASSERT_TRUE(signature.has_value()) << this->error().toStdString();
        EXPECT_EQ(this->error(), "0");
        const auto der = kit::crypto::Base64::decode(signature->toLatin1());
        ASSERT_TRUE(der.has_value());
        EXPECT_EQ(OpensslProgram::cmsVerify(*der, keysim::test::caCertificate()), message);
        EXPECT_TRUE(QFile::exists(tokenCache()));
        QByteArray forged = *der;
        const qsizetype at = forged.indexOf("100.00");
        ASSERT_GT(at, 0);
        forged[at] = '9';
        EXPECT_FALSE(OpensslProgram::cmsVerify(forged, keysim::test::caCertificate()).has_value());
    }
};

TYPED_TEST_SUITE_P(KeyApi);

TYPED_TEST_P(KeyApi, SerialNumberAndItsCodes)
{
    this->startKey();
    EXPECT_EQ(ZozurEvoLib::getSN(), QString::fromLatin1(keysim::test::kIdentity));
    EXPECT_EQ(this->error(), "0");
    this->onCard([](keysim::CardConfig& c) { c.battery = 0; });
    EXPECT_FALSE(ZozurEvoLib::getSN());
    EXPECT_EQ(this->error(), "10");
    // Without an audio transport no key answers.
    QWVKeyTransport::setTransport(QWVKeyTransport::Audio, nullptr);
    EXPECT_FALSE(ZozurEvoLib::getSN());
    EXPECT_EQ(this->error(), "1");
}

TYPED_TEST_P(KeyApi, CertificateDetailsFillTheRecord)
{
    this->startKey();
    EXPECT_EQ(ZozurEvoLib::getSN(), QString::fromLatin1(keysim::test::kIdentity));
    EXPECT_EQ(this->error(), "0");
    _CERT_INFO_ info;
    std::memset(&info, 'x', sizeof info);
    ASSERT_EQ(ZozurEvoLib::getCertInfo(&info), QStringLiteral("0"));
    EXPECT_EQ(this->error(), "0");
    EXPECT_STREQ(info.issuer, "CN=keysim test CA");
    EXPECT_TRUE(QString::fromUtf8(info.subject).contains("CN=041@0000001@C0012345|U0001@9")) << info.subject;
    const QRegularExpression day("^20[0-9]{6}$");
    EXPECT_TRUE(day.match(QString::fromLatin1(info.validFrom)).hasMatch()) << info.validFrom;
    EXPECT_TRUE(day.match(QString::fromLatin1(info.validTo)).hasMatch()) << info.validTo;
    EXPECT_LT(std::strcmp(info.validFrom, info.validTo), 0);
    // The test CA numbers its certificates 77.
    EXPECT_STREQ(info.serial, "4D");
}

TYPED_TEST_P(KeyApi, CacheFilesAppearOnFirstUseAndLaterCallsCostOneExchange)
{
    this->startKey();
    const QByteArray cert = this->sim_->withCard([](keysim::Card& c) { return c.config().certificate; });
    EXPECT_FALSE(QFile::exists(this->tokenCache()));
    const auto text = ZozurEvoLib::getCert();
    ASSERT_TRUE(text.has_value()) << this->error().toStdString();
    EXPECT_EQ(kit::crypto::Base64::decode(text->toLatin1()), cert);
    EXPECT_EQ(this->error(), "0");
    EXPECT_TRUE(QFile::exists(this->tokenCache()));
    EXPECT_TRUE(QFile::exists(this->publicCache()));

    this->clearExchanges();
    EXPECT_EQ(ZozurEvoLib::getCert(), text);
    EXPECT_EQ(this->exchanges(), 1);
}

TYPED_TEST_P(KeyApi, StaleCacheHealsAndTheNextCallCostsOneExchange)
{
    this->healsFrom(TestFixture::CacheFault::Stale);
}

TYPED_TEST_P(KeyApi, DamagedCacheHealsAndTheNextCallCostsOneExchange)
{
    this->healsFrom(TestFixture::CacheFault::Damaged);
}

TYPED_TEST_P(KeyApi, VerifyPinResults)
{
    this->startKey();
    int tries = -1;
    EXPECT_EQ(ZozurEvoLib::VerifyPIN(QString::fromLatin1(keysim::test::kPin), &tries), QStringLiteral("0"));
    EXPECT_EQ(this->error(), "0");
    EXPECT_EQ(tries, -1);

    EXPECT_FALSE(ZozurEvoLib::VerifyPIN("87654321", &tries));
    EXPECT_EQ(this->error(), "3");
    EXPECT_EQ(tries, 5);

    this->onCard([](keysim::CardConfig& c) { c.triesLeft = 3; });
    EXPECT_FALSE(ZozurEvoLib::VerifyPIN("87654321", &tries));
    EXPECT_EQ(this->error(), "3");
    EXPECT_EQ(tries, 2);

    this->onCard([](keysim::CardConfig& c) { c.triesLeft = 1; });
    EXPECT_FALSE(ZozurEvoLib::VerifyPIN("87654321", &tries));
    EXPECT_EQ(this->error(), "2");
}

TYPED_TEST_P(KeyApi, ChangePinUsesTheTextsOwnLengthsThenOnlyTheNewPinPasses)
{
    this->startKey();
    int tries = -1;
    const QString pin = QString::fromLatin1(keysim::test::kPin);
    // The lengths given beside the texts are wrong on purpose.
    EXPECT_EQ(ZozurEvoLib::changePIN({3, pin, 20, "密码密码ab"}, &tries), QStringLiteral("0"));
    EXPECT_EQ(this->error(), "0");
    EXPECT_EQ(ZozurEvoLib::VerifyPIN("密码密码ab", &tries), QStringLiteral("0"));
    EXPECT_FALSE(ZozurEvoLib::VerifyPIN(pin, &tries));
    EXPECT_EQ(this->error(), "3");
    EXPECT_EQ(tries, 5);
    // Once more with a new length short of the text's 14 bytes.
    EXPECT_EQ(ZozurEvoLib::changePIN({8, "密码密码ab", 10, "密码密码cd"}, &tries), QStringLiteral("0"));
    EXPECT_EQ(this->error(), "0");
    EXPECT_EQ(ZozurEvoLib::VerifyPIN("密码密码cd", &tries), QStringLiteral("0"));
    EXPECT_FALSE(ZozurEvoLib::changePIN({8, "87654321", 8, "11112222"}, &tries));
    EXPECT_EQ(this->error(), "3");
}

// The signature right after the key comes in: the key's details are read
// and the cache in Documents written on the way.
TYPED_TEST_P(KeyApi, SignatureOnAFreshKeyVerifiesWithOpensslCms)
{
    this->signatureVerifiesWithOpensslCms(false);
}

// The signature after the certificate was read: the key's details come
// through the cache.
TYPED_TEST_P(KeyApi, SignatureAfterTheCertificateVerifiesWithOpensslCms)
{
    this->signatureVerifiesWithOpensslCms(true);
}

REGISTER_TYPED_TEST_SUITE_P(KeyApi, SerialNumberAndItsCodes, CertificateDetailsFillTheRecord,
                            CacheFilesAppearOnFirstUseAndLaterCallsCostOneExchange,
                            StaleCacheHealsAndTheNextCallCostsOneExchange,
                            DamagedCacheHealsAndTheNextCallCostsOneExchange, VerifyPinResults,
                            ChangePinUsesTheTextsOwnLengthsThenOnlyTheNewPinPasses,
                            SignatureOnAFreshKeyVerifiesWithOpensslCms,
                            SignatureAfterTheCertificateVerifiesWithOpensslCms);
