#include "ZozurEvoLib/MyAlertView.h"
#include "ZozurEvoLib/QWVExceptionHandler.h"
#include "ZozurEvoLib/QWVLibraryState.h"
#include "ZozurEvoLib/QWVdoSignViewController.h"
#include "ZozurEvoLib/SafeKeyBaord/QWVPasswordTextField.h"
#include "ZozurEvoLib/SafeKeyBaord/QWVSafeKeyboard.h"
#include "ZozurEvoLib/ZozurEvoLib.h"
#include "kit/core/AlertPresenter.h"
#include "kit/crypto/Base64.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/ui/Button.h"
#include "kit/ui/Switch.h"
#include "tests/ZozurEvoLib/SignFlowFixture.h"
#include "tests/ZozurEvoLib/baseAPI/KeyFixture.h"
#include "tests/ZozurEvoLib/baseAPI/OpensslProgram.h"
#include "tests/support/Screens.h"
#include "tools/keysim/Card.h"

namespace {

using SignFlow = SignFlowOn<KeyFixture>;

const QByteArray kMessage = QByteArrayLiteral("<T><D><M><k>\xe8\xbd\xac\xe8\xb4\xa6</k><v>100.00</v></M></D></T>");

TEST_F(SignFlow, TheTypedPinSignsAndTheResultVerifiesWithOpensslCms)
{
    kit::host::QtTextMetrics::install();
    startKey();
    screens_ = true;
    user_ = [this](QWVdoSignViewController& flow) {
        type(flow, keysim::test::kPin);
        EXPECT_TRUE(qmxtest::Screens::write(window_, "zozur_pin_dialog"));
        flow.okButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    };
    int tries = -1;
    const auto signature = ZozurEvoLib::SafeSign(QString::fromUtf8(kMessage), &tries);
    ASSERT_TRUE(signature.has_value()) << error().toStdString();
    EXPECT_EQ(error(), "0");
    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(confirms_, 1);
    const auto der = kit::crypto::Base64::decode(signature->toLatin1());
    ASSERT_TRUE(der.has_value());
    EXPECT_EQ(OpensslProgram::cmsVerify(*der, keysim::test::caCertificate()), kMessage);
    // The dialog and the confirmation box are gone.
    EXPECT_EQ(root_->watched->subviewCount(), 0u);
}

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

TEST_F(SignFlow, AWrongPinGivesTheTriesLeftWithoutASecondDialog)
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

TEST_F(SignFlow, ALockedPinIsFoundBeforeTheDialog)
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

struct DecisionRow {
    const char* name;
    keysim::Decision::Kind decision;
    const char* code;
};

class SignFlowDecision : public SignFlow, public ::testing::WithParamInterface<DecisionRow> {};

TEST_P(SignFlowDecision, TheUsersAnswerOnTheKeyGivesItsCode)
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

INSTANTIATE_TEST_SUITE_P(Decisions, SignFlowDecision,
                         ::testing::Values(DecisionRow{"cancel", keysim::Decision::Kind::Cancel, "7"},
                                           DecisionRow{"no_answer", keysim::Decision::Kind::TimeOut, "4"}),
                         [](const auto& info) { return std::string(info.param.name); });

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
