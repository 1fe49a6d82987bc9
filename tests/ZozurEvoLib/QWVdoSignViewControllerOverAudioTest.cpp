// The signing flow over the whole audio path to the simulated key: the PIN
// typed on the shuffled pad, the key's confirmation, the result.

#include "kit/crypto/Base64.h"
#include "tests/ZozurEvoLib/SignFlowFixture.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/AudioJackFixture.h"
#include "tests/ZozurEvoLib/baseAPI/OpensslProgram.h"

namespace {

using SignFlowOverAudio = SignFlowOn<AudioJackFixture>;

TEST_F(SignFlowOverAudio, TheTypedPinSignsAndTheResultVerifiesWithOpensslCms)
{
    const QByteArray message = QByteArrayLiteral("<T><D><M><k>\xe8\xbd\xac\xe8\xb4\xa6</k><v>100.00</v></M></D></T>");
    startKey();
    typeAndConfirm(keysim::test::kPin);
    int tries = -1;
    const auto signature = ZozurEvoLib::SafeSign(QString::fromUtf8(message), &tries);
    ASSERT_TRUE(signature.has_value()) << error().toStdString();
    EXPECT_EQ(error(), "0");
    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(confirms_, 1);
    const auto der = kit::crypto::Base64::decode(signature->toLatin1());
    ASSERT_TRUE(der.has_value());
    EXPECT_EQ(OpensslProgram::cmsVerify(*der, keysim::test::caCertificate()), message);
    EXPECT_EQ(root_->watched->subviewCount(), 0u);
}

TEST_F(SignFlowOverAudio, AWrongPinGivesTheTriesLeft)
{
    auto config = keysim::test::standardConfig();
    config.card.triesLeft = 2;
    startKey(std::move(config));
    typeAndConfirm("87654321");
    int tries = -1;
    EXPECT_FALSE(ZozurEvoLib::SafeSign("text", &tries));
    EXPECT_EQ(error(), "3");
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(dialogs_, 1);
}

TEST_F(SignFlowOverAudio, ALockedPinIsFoundBeforeTheDialog)
{
    auto config = keysim::test::standardConfig();
    config.card.triesLeft = 0;
    startKey(std::move(config));
    typeAndConfirm(keysim::test::kPin);
    int tries = -1;
    EXPECT_FALSE(ZozurEvoLib::SafeSign("text", &tries));
    EXPECT_EQ(error(), "2");
    EXPECT_EQ(dialogs_, 0);
}

// The wait for the user's answer on the key runs over the jack too.
struct KeyAnswer {
    const char* name;
    keysim::Decision::Kind decision;
    const char* code;
};

class SignFlowOverAudioAnswer : public SignFlowOverAudio, public ::testing::WithParamInterface<KeyAnswer> {};

TEST_P(SignFlowOverAudioAnswer, TheUsersAnswerOnTheKeyGivesItsCode)
{
    auto config = keysim::test::standardConfig();
    config.card.decisions.push_back({GetParam().decision, 0, 0});
    startKey(std::move(config));
    typeAndConfirm(keysim::test::kPin);
    int tries = -1;
    EXPECT_FALSE(ZozurEvoLib::SafeSign("text", &tries));
    EXPECT_EQ(error(), GetParam().code);
    EXPECT_EQ(confirms_, 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, SignFlowOverAudioAnswer,
                         ::testing::Values(KeyAnswer{"cancel", keysim::Decision::Kind::Cancel, "7"},
                                           KeyAnswer{"no_answer", keysim::Decision::Kind::TimeOut, "4"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
