#include "ZozurEvoLib/MyAlertView.h"
#include "ZozurEvoLib/QWVExceptionHandler.h"
#include "ZozurEvoLib/QWVLibraryState.h"
#include "ZozurEvoLib/QWVdoSignViewController.h"
#include "ZozurEvoLib/SafeKeyBaord/QWVPasswordTextField.h"
#include "ZozurEvoLib/SafeKeyBaord/QWVSafeKeyboard.h"
#include "ZozurEvoLib/ZozurEvoLib.h"
#include "kit/core/AlertPresenter.h"
#include "kit/core/RunLoop.h"
#include "kit/crypto/Base64.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/ui/Button.h"
#include "kit/ui/Switch.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/AudioJackFixture.h"
#include "tests/ZozurEvoLib/SignFlowFixture.h"
#include "tests/ZozurEvoLib/baseAPI/KeyFixture.h"
#include "tests/ZozurEvoLib/baseAPI/OpensslProgram.h"
#include "tests/support/Screens.h"
#include "tools/keysim/Card.h"

#include <string>
#include <type_traits>

namespace {

const QByteArray kMessage = QByteArrayLiteral("<T><D><M><k>\xe8\xbd\xac\xe8\xb4\xa6</k><v>100.00</v></M></D></T>");

// The two paths to the simulated key: the double in memory, which also
// writes the screens, and the whole audio path over the jack.
class KeyInMemory : public KeyFixture {
public:
    static constexpr bool kWritesScreens = true;
};

class KeyOverAudio : public AudioJackFixture {
public:
    static constexpr bool kWritesScreens = false;
};

struct PathName {
    template <class Key>
    static std::string GetName(int)
    {
        return std::is_same_v<Key, KeyInMemory> ? "InMemory" : "OverAudio";
    }
};

template <class Key>
class SignFlowOnEveryPath : public SignFlowOn<Key> {
protected:
    void theUsersAnswerOnTheKeyGivesItsCode(keysim::Decision::Kind decision, const char* code)
    {
        auto config = keysim::test::standardConfig();
        config.card.decisions.push_back({decision, 0, 0});
        this->startKey(std::move(config));
        this->typeAndConfirm(keysim::test::kPin);
        int tries = -1;
        EXPECT_FALSE(ZozurEvoLib::SafeSign("text", &tries));
        EXPECT_EQ(this->error(), code);
        EXPECT_EQ(this->confirms_, 1);
    }

    // The key pulled out half way through an answer, after the PIN was
    // verified: the jack has no key, whichever command it broke off.
    void pullingTheKeyOutGivesNoKey(bool atTheConfirmation)
    {
        this->startKey();
        if (atTheConfirmation) {
            this->typeAndConfirm(keysim::test::kPin);
            // The first poll of the key press.
            this->onConfirmBox_ = [this] { this->sim_->injectFault(keysim::AnswerFault::Unplug); };
        } else {
            this->user_ = [this](QWVdoSignViewController& flow) {
                // The answer after the PIN information's: VERIFY's.
                this->sim_->injectFault(keysim::AnswerFault::None);
                this->sim_->injectFault(keysim::AnswerFault::Unplug);
                SignFlowOn<Key>::type(flow, keysim::test::kPin);
                flow.okButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
            };
        }
        int tries = -1;
        EXPECT_FALSE(ZozurEvoLib::SafeSign("text", &tries));
        EXPECT_EQ(this->error(), "1");
        EXPECT_EQ(this->confirms_, atTheConfirmation ? 1 : 0);
        EXPECT_EQ(this->sim_->trace().linesStartingWith(QStringLiteral("pin: verified")).size(), 1);
        EXPECT_EQ(this->sim_->trace().linesStartingWith(QStringLiteral("fault: unplug")).size(), 1);
    }
};

using Paths = ::testing::Types<KeyInMemory, KeyOverAudio>;
TYPED_TEST_SUITE(SignFlowOnEveryPath, Paths, PathName);

TYPED_TEST(SignFlowOnEveryPath, TheTypedPinSignsAndTheResultVerifiesWithOpensslCms)
{
    if constexpr (TypeParam::kWritesScreens) {
        kit::host::QtTextMetrics::install();
        this->screens_ = true;
    }
    this->startKey();
    this->user_ = [this](QWVdoSignViewController& flow) {
        TestFixture::type(flow, keysim::test::kPin);
        if constexpr (TypeParam::kWritesScreens) {
            EXPECT_TRUE(qmxtest::Screens::write(this->window_, "zozur_pin_dialog"));
        }
        flow.okButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    };
    int tries = -1;
    const auto signature = ZozurEvoLib::SafeSign(QString::fromUtf8(kMessage), &tries);
    ASSERT_TRUE(signature.has_value()) << this->error().toStdString();
    EXPECT_EQ(this->error(), "0");
    EXPECT_EQ(this->dialogs_, 1);
    EXPECT_EQ(this->confirms_, 1);
    const auto der = kit::crypto::Base64::decode(signature->toLatin1());
    ASSERT_TRUE(der.has_value());
    EXPECT_EQ(OpensslProgram::cmsVerify(*der, keysim::test::caCertificate()), kMessage);
    // The dialog and the confirmation box are gone.
    EXPECT_EQ(this->root_->watched->subviewCount(), 0u);
}

TYPED_TEST(SignFlowOnEveryPath, AWrongPinGivesTheTriesLeftWithoutASecondDialog)
{
    auto config = keysim::test::standardConfig();
    config.card.triesLeft = 2;
    this->startKey(std::move(config));
    this->typeAndConfirm("87654321");
    int tries = -1;
    EXPECT_FALSE(ZozurEvoLib::SafeSign("text", &tries));
    EXPECT_EQ(this->error(), "3");
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(this->dialogs_, 1);
}

TYPED_TEST(SignFlowOnEveryPath, ALockedPinIsFoundBeforeTheDialog)
{
    auto config = keysim::test::standardConfig();
    config.card.triesLeft = 0;
    this->startKey(std::move(config));
    this->typeAndConfirm(keysim::test::kPin);
    int tries = -1;
    EXPECT_FALSE(ZozurEvoLib::SafeSign("text", &tries));
    EXPECT_EQ(this->error(), "2");
    EXPECT_EQ(this->dialogs_, 0);
}

TYPED_TEST(SignFlowOnEveryPath, CancelOnTheKeyGivesItsCode)
{
    this->theUsersAnswerOnTheKeyGivesItsCode(keysim::Decision::Kind::Cancel, "7");
}

TYPED_TEST(SignFlowOnEveryPath, NoAnswerOnTheKeyGivesItsCode)
{
    this->theUsersAnswerOnTheKeyGivesItsCode(keysim::Decision::Kind::TimeOut, "4");
}

TYPED_TEST(SignFlowOnEveryPath, TheKeyPulledOutAfterTheVerifiedPinGivesNoKey)
{
    this->pullingTheKeyOutGivesNoKey(false);
}

TYPED_TEST(SignFlowOnEveryPath, TheKeyPulledOutWhileItAwaitsThePressGivesNoKey)
{
    this->pullingTheKeyOutGivesNoKey(true);
}

// VERIFY's answer lost on every try of the transport: the key's time-out,
// as for the PIN information and the signature.
TYPED_TEST(SignFlowOnEveryPath, VerifyUnansweredOnEveryTryGivesTheTimeOut)
{
    this->startKey();
    this->user_ = [this](QWVdoSignViewController& flow) {
        // The PIN information's answer comes, VERIFY's never does.
        this->sim_->injectFault(keysim::AnswerFault::None);
        this->sim_->injectFault(keysim::AnswerFault::Drop, 3);
        TestFixture::type(flow, keysim::test::kPin);
        flow.okButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    };
    int tries = -1;
    EXPECT_FALSE(ZozurEvoLib::SafeSign("text", &tries));
    EXPECT_EQ(this->error(), "4");
    EXPECT_EQ(this->confirms_, 0);
}

// The cases below need the double's record of the commands the key ran.
using SignFlow = SignFlowOn<KeyInMemory>;

TEST_F(SignFlow, CancelInTheDialogSendsNoPinToTheKey)
{
    startKey();
    user_ = [](QWVdoSignViewController& flow) {
        flow.cancelButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    };
    int tries = -1;
    EXPECT_FALSE(ZozurEvoLib::SafeSign("text", &tries));
    EXPECT_EQ(error(), "7");
    EXPECT_TRUE(commandsStartingWith("00 20").isEmpty());
}

// The dialog turns the loop beneath the application's: a quit must end it.
TEST_F(SignFlow, TheApplicationQuittingEndsTheDialogAsItsCancel)
{
    startKey();
    user_ = [](QWVdoSignViewController&) { kit::core::RunLoop::main().quit(); };
    int tries = -1;
    EXPECT_FALSE(ZozurEvoLib::SafeSign("text", &tries));
    EXPECT_EQ(error(), "7");
    EXPECT_TRUE(commandsStartingWith("00 20").isEmpty());
    EXPECT_EQ(root_->watched->subviewCount(), 0u);
}

TEST_F(SignFlow, OkNeedsEightCharactersAndAFifteenthIsRefused)
{
    startKey();
    user_ = [](QWVdoSignViewController& flow) {
        type(flow, "1234567");
        EXPECT_FALSE(flow.okButton()->isEnabled());
        type(flow, "8");
        EXPECT_TRUE(flow.okButton()->isEnabled());
        type(flow, "9012345");
        EXPECT_EQ(flow.pinField()->length(), 14u);
        EXPECT_EQ(flow.pinField()->text(), QString(14, QLatin1Char('*')));
        // A physical keyboard cannot type into the field.
        EXPECT_FALSE(flow.pinField()->insertText(QStringLiteral("z")));
        EXPECT_EQ(flow.pinField()->length(), 14u);
        flow.cancelButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    };
    int tries = -1;
    EXPECT_FALSE(ZozurEvoLib::SafeSign("text", &tries));
    EXPECT_EQ(error(), "7");
}

TEST_F(SignFlow, ACallWhileTheDialogIsUpFindsTheKeyBusy)
{
    startKey();
    QString busy;
    user_ = [&busy](QWVdoSignViewController& flow) {
        int inner = -1;
        EXPECT_FALSE(ZozurEvoLib::SafeSign("other", &inner));
        busy = ZozurEvoLib::lastError();
        flow.cancelButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    };
    int tries = -1;
    EXPECT_FALSE(ZozurEvoLib::SafeSign("text", &tries));
    EXPECT_EQ(busy, "11");
    EXPECT_EQ(error(), "7");
}

TEST_F(SignFlow, TheFlipSwitchTurnsTheKeysDisplayWhileItWaits)
{
    auto config = keysim::test::standardConfig();
    config.card.decisions.push_back({keysim::Decision::Kind::Confirm, 3, 0});
    startKey(std::move(config));
    typeAndConfirm(keysim::test::kPin);
    onConfirmBox_ = [] {
        kit::ui::Switch* sw = QWVSignSwitch.get();
        ASSERT_NE(sw, nullptr);
        EXPECT_FALSE(sw->isOn());
        sw->setOn(true);
        sw->sendActionsForControlEvents(kit::ui::ControlEvent::ValueChanged);
        EXPECT_FALSE(sw->isEnabled());
    };
    int tries = -1;
    ASSERT_TRUE(ZozurEvoLib::SafeSign("text", &tries).has_value()) << error().toStdString();
    int orientation = -1;
    onCard([&](keysim::CardConfig& c) { orientation = c.orientation; });
    EXPECT_EQ(orientation, 1);
    EXPECT_EQ(isScreenReverse.load(), 0);  // the request was sent
}

TEST_F(SignFlow, AMessageBeyondTheBufferIsRefusedBeforeTheKeyIsAsked)
{
    startKey();
    typeAndConfirm(keysim::test::kPin);
    int tries = -1;
    EXPECT_FALSE(ZozurEvoLib::SafeSign(QString(10241, QLatin1Char('a')), &tries));
    EXPECT_EQ(error(), "5");
    EXPECT_EQ(dialogs_, 0);
    EXPECT_TRUE(commands().isEmpty());
}

struct ValidityRow {
    const char* name;
    long fromDays;
    long toDays;
    const char* code;
};

class SignFlowValidity : public SignFlow, public ::testing::WithParamInterface<ValidityRow> {};

TEST_P(SignFlowValidity, AnOutOfDateCertificateEndsBeforeTheDialog)
{
    auto config = keysim::test::standardConfig();
    config.card.certificate =
        keysim::test::certificateFor(config.card.keyPairs.at(0).key, QStringLiteral("041@0000001@C0012345|U0001@9"),
                                     GetParam().fromDays, GetParam().toDays);
    startKey(std::move(config));
    typeAndConfirm(keysim::test::kPin);
    int tries = -1;
    EXPECT_FALSE(ZozurEvoLib::SafeSign("text", &tries));
    EXPECT_EQ(error(), GetParam().code);
    EXPECT_EQ(dialogs_, 0);
}

INSTANTIATE_TEST_SUITE_P(Certificates, SignFlowValidity,
                         ::testing::Values(ValidityRow{"expired_yesterday", -30, -1, "16"},
                                           ValidityRow{"valid_from_tomorrow", 1, 365, "17"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignFlow, AResultThatCannotFitIsRefusedBeforeTheKeySigns)
{
    startKey();
    typeAndConfirm(keysim::test::kPin);
    int tries = -1;
    EXPECT_FALSE(ZozurEvoLib::SafeSign(QString(3500, QLatin1Char('a')), &tries));
    EXPECT_EQ(error(), "5");
    EXPECT_EQ(confirms_, 0);
}

}  // namespace
