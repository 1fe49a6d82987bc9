// The device-binding screen against the test bank's one-time-code servlets
// and bind notice, in process on the manual clock: the countdown, the code
// field, the challenge -> response -> bind notice road and every failure.
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/FirstLoginProtectionViewController.h"

#include "Kemble_encrypt/Kemble_Encrypt.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/WaitLabel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/YRTCustomBtn.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Control.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/ScriptedOtpBank.h"
#include "tools/testbank/otp/OtpServices.h"
#include "tools/testbank/otp/OtpServlets.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <string>
#include <vector>

using namespace kit::ui;
using testbank::OtpServices;
using testbank::OtpServlets;
using testbank::Reply;
using testbank::Script;

namespace {

const QString kTitle = QStringLiteral("温馨提示");
const QString kUnreadable = QStringLiteral("客户端报文解析失败，请重新获取！😭");
const QString kSent = QStringLiteral("短信已成功发送，请注意查收!😄");
const QString kMobile = QStringLiteral("13812345678");
const std::string kChallenge = "getChallengeServlet";
const std::string kResponse = "sendResponseServlet";
const std::string kNotice = OtpServices::kBindNotice;
// 2025-02-14 09:30:45 in Shanghai: the 45th day of the year.
constexpr double kValentines = 1739496645.0;

// A start does not change the text at once: the first tick comes a second later, and the sixtieth
// restores the text, colour and touch handling.
TEST(WaitLabelCountdown, CountsFrom59To1ThenIsReadyAgain)
{
    kit::test::ManualClockScope clock;
    WaitLabel label(QRectF(180, 226, 100, 30), QStringLiteral("获取验证码"), Qt::white, QColor(0, 196, 215), 13, true,
                    10, 0, Qt::white);
    label.waitTimes();
    EXPECT_FALSE(label.isUserInteractionEnabled());
    EXPECT_EQ(label.backgroundColor(), QColor(184, 184, 184));
    // The text stays for the first second.
    clock.advance(0.5);
    EXPECT_EQ(label.text(), "获取验证码");
    QStringList seen;
    for (int s = 0; s < 60; ++s) {
        clock.advance(1);
        seen << label.text();
    }
    EXPECT_EQ(seen.front(), "59秒后重新获取");
    EXPECT_EQ(seen.at(58), "1秒后重新获取");
    EXPECT_EQ(seen.back(), "获取验证码");
    EXPECT_TRUE(label.isUserInteractionEnabled());
    EXPECT_EQ(label.backgroundColor(), QColor(0, 196, 215));
    EXPECT_EQ(label.remainingSeconds(), 60);
    // Paused: nothing more ticks.
    clock.advance(5);
    EXPECT_EQ(label.text(), "获取验证码");
}

TEST(WaitLabelCountdown, APauseResetsAtOnceAndAStartAfterItTicksAtOnce)
{
    kit::test::ManualClockScope clock;
    WaitLabel label(QRectF(0, 0, 100, 30), QStringLiteral("获取验证码"), Qt::white, QColor(0, 196, 215), 13, true, 10,
                    0, Qt::white);
    label.pauseTimer();  // never started: nothing to pause
    EXPECT_FALSE(label.hasWaitTimer());
    label.waitTimes();
    // Ten ticks have passed at 10.5 s, so 60 - 10 = 50 is showing.
    clock.advance(10.5);
    EXPECT_EQ(label.text(), "50秒后重新获取");
    label.pauseTimer();
    EXPECT_EQ(label.text(), "获取验证码");
    EXPECT_EQ(label.remainingSeconds(), 60);
    EXPECT_TRUE(label.isUserInteractionEnabled());
    // Unlike the first start, a start after a pause shows 59 without any clock time passing; the
    // next second then gives 58.
    label.waitTimes();
    EXPECT_EQ(label.text(), "59秒后重新获取");
    clock.advance(1);
    EXPECT_EQ(label.text(), "58秒后重新获取");
}

TEST(FirstLoginProtectionMasking, KeepsThreeAndFourAroundFourStars)
{
    struct Row {
        const char* in;
        const char* out;
    };
    // Up to seven characters the text comes back unchanged, since the first three and last four
    // already cover it. From eight on there are four stars whatever they replace: 12345678 hides
    // the single digit 4 and grows to 11 characters.
    const Row rows[] = {
        {"13812345678", "138****5678"}, {"1234567", "1234567"}, {"12345678", "123****5678"}, {"", ""}, {"123", "123"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FirstLoginProtectionViewController::addXingToString(row.in), QString::fromUtf8(row.out)) << row.in;
}

TEST(FirstLoginProtectionSerial, PrefixNumberUserAndTagFromTheSettings)
{
    kit::test::SettingsScope settings;
    // The parts are joined without separators: 1000001, then the number 1234567, then the mobile
    // number, then sms0001. The number is passed in, which keeps the expected text fixed.
    EXPECT_EQ(FirstLoginProtectionViewController::serialText(1234567, kMobile), "1000001123456713812345678sms0001");
    // Both bounds are inclusive. The draws are random, so the loop checks the range and not
    // particular values; equal bounds, as in the last check, must return that one value.
    for (int i = 0; i < 200; ++i) {
        const int n = FirstLoginProtectionViewController::getRandomNumber(1000000, 9999999);
        ASSERT_GE(n, 1000000);
        ASSERT_LE(n, 9999999);
    }
    EXPECT_EQ(FirstLoginProtectionViewController::getRandomNumber(5, 5), 5);
}

// Puts the binding screen on a navigation stack whose root is the side-bar shell. Tests go through
// requestCode, type and submit, which drive the controls and wait for the matching exchange, then
// look at the bank's requests, the alerts and the stack. The reference members point into otp_, so
// otp_ has to be declared before them.
class BindingScreen : public UiTest {
protected:
    kit::test::SettingsScope settings_;
    qmxtest::ScriptedOtpBank otp_;
    qmxtest::ScriptedBank& scripted_ = otp_.scripted();
    OtpServlets& servlets_ = otp_.servlets();
    Window window_{QRectF(0, 0, 320, 568)};
    std::optional<kit::test::RecordingAlertScope> recording_;
    NavigationController* nav_ = nullptr;
    DrovaneController* sidebar_ = nullptr;
    std::vector<std::string>& waitView_ = otp_.waitView();

    BindingScreen()
    {
        // The time is set before a screen can read it, as the time text sent to the bank is made
        // from this clock.
        clock_.clock().setNow(kValentines);
        kit::host::QtTextMetrics::install();
        QMXMBankGlobal::sharedData().reset();
        auto shell = std::make_unique<DrovaneController>(std::make_unique<ViewController>(),
                                                         std::make_unique<ViewController>());
        // Taken before the shell moves into the stack, which owns it from then on; nav_ is
        // likewise a plain pointer to what the window owns.
        sidebar_ = shell.get();
        auto stack = std::make_unique<NavigationController>(std::move(shell));
        stack->setNavigationBarHidden(true, false);
        nav_ = stack.get();
        window_.setRootViewController(std::move(stack));
        window_.makeKeyAndVisible();
        // Comes after the window is shown, because showing it puts its own alert presenter in
        // place and would displace the recorder.
        recording_.emplace();
    }
    ~BindingScreen() override
    {
        recording_.reset();
        // Destroys the screens while the bank and its requests still exist, and before the shared
        // data is reset, so no screen outlives what it uses.
        window_.setRootViewController(nullptr);
        QMXMBankGlobal::sharedData().reset();
    }

    testbank::TestBank& bank() { return scripted_.bank(); }
    kit::test::RecordingAlertPresenter& alerts() { return recording_->alerts(); }

    FirstLoginProtectionViewController* open(const QString& mobile = kMobile)
    {
        auto screen = QMXViewController::create<FirstLoginProtectionViewController>();
        // Set before the push, because the view shows the masked number from this dictionary when
        // it is built.
        screen->setDict({{"MOBILE_NO", mobile}, {"ISFIRSTLOGIN", "1"}});
        FirstLoginProtectionViewController* shown = screen.get();
        nav_->pushViewController(std::move(screen), false);
        window_.layoutIfNeededTree();
        return shown;
    }
    // Lets the exchange end without moving the clock to the countdown's ticks.
    void finish(QMXHTTPRequest* request)
    {
        // A null request means the screen sent nothing. A failed assertion leaves this helper
        // alone: the calling test is marked as failed but carries on.
        ASSERT_NE(request, nullptr);
        ASSERT_TRUE(scripted_.runUntil([&] { return !request->isLoading(); }, 5));
    }
    void requestCode(FirstLoginProtectionViewController& s)
    {
        kit::test::TouchDriver(window_).tap(*s.CustomWaitLabel());
        finish(s.messageRequest());
    }
    void type(FirstLoginProtectionViewController& s, const QString& code)
    {
        TextField* field = s.CodeTextField();
        field->becomeFirstResponder();
        // Emptied first because insertText goes through the field's length limit. With 12345 still
        // there, inserting 123456 would make eleven characters and be refused, leaving the old
        // text.
        field->setText(QString());
        field->insertText(code);
    }
    void submit(FirstLoginProtectionViewController& s)
    {
        // The action is sent straight to the button, so it does not matter that the view is still
        // lifted while the field is being edited.
        s.submitButton()->sendActionsForControlEvents(ControlEvent::TouchUpInside);
        // Null when the screen refused the input and sent nothing, as with a code of five
        // characters.
        if (s.messageRequestSubmit())
            finish(s.messageRequestSubmit());
        // Looked up after the response has ended, since the notice is sent on a verified response;
        // after a refused one there is nothing to wait for.
        if (s.messageRequestThird())
            finish(s.messageRequestThird());
        advance(0.5);  // the pop's slide
    }
    // Reads the code from the bank's side, in place of the text message that a user would receive.
    QString code() { return otp_.lastCode(kMobile); }
    QStringList messages()
    {
        QStringList out;
        for (const auto& a : alerts().shown())
            out << a.alert.title + "|" + a.alert.message;
        return out;
    }
    static QString messageValue(const testbank::RecordedRequest& r, const QString& name)
    {
        return qmxtest::ScriptedOtpBank::messageValue(r, name);
    }
};

TEST_F(BindingScreen, ShowsTheMaskedNumberTheFieldAndTheTwoButtons)
{
    FirstLoginProtectionViewController* s = open();
    EXPECT_EQ(s->title(), "设备绑定");
    EXPECT_EQ(s->phoneNumber()->text(), "138****5678");
    EXPECT_EQ(s->phoneNumber()->textColor(), QColor(226, 114, 0));
    EXPECT_EQ(s->phone()->textColor(), QColor(226, 114, 0));
    EXPECT_EQ(s->scrollerView()->frame(), QRectF(0, 0, 320, 568));
    EXPECT_EQ(s->scrollerView()->contentSize(), QSizeF(320, 1.1 * 568));
    // The button and the wait label are placed from the field's own position, so moving the field
    // moves the expected frames with it.
    const double fieldY = s->CodeTextField()->frame().y();
    EXPECT_EQ(s->submitButton()->frame(), QRectF(30, fieldY + 80, 260, 45));
    EXPECT_EQ(s->submitButton()->titleLabel()->text(), "提交");
    EXPECT_EQ(s->submitButton()->backgroundColor(), QColor(0, 196, 215));
    EXPECT_EQ(s->submitButton()->layer().cornerRadius(), 15);
    EXPECT_EQ(s->CustomWaitLabel()->frame(), QRectF(180, fieldY + 6, 100, 30));
    EXPECT_EQ(s->CustomWaitLabel()->text(), "获取验证码");
    EXPECT_TRUE(s->CustomWaitLabel()->isUserInteractionEnabled());
    EXPECT_EQ(s->CustomWaitLabel()->layer().cornerRadius(), 10);
    // The background control lies behind the logo.
    EXPECT_LT(s->scrollerView()->indexOfSubview(s->control()), s->scrollerView()->indexOfSubview(s->logoImage()));
    EXPECT_TRUE(qmxtest::Screens::write(*s->view(), "bind_device_320x568"));
}

TEST_F(BindingScreen, TheCodeFromTheSmsBindsTheDeviceClosesTheSideBarAndLeaves)
{
    // The side bar is opened first so that its being closed at the end can be put down to the
    // binding.
    sidebar_->presentRightSidebarViewControllerWithStyle(1);
    advance(1);
    ASSERT_TRUE(sidebar_->sidebarIsPresenting());
    FirstLoginProtectionViewController* s = open();
    requestCode(*s);
    const auto challenges = bank().requestsFor(kChallenge);
    ASSERT_EQ(challenges.size(), 1u);
    EXPECT_EQ(challenges[0].method, "POST");
    EXPECT_EQ(challenges[0].body, "");
    EXPECT_EQ(challenges[0].header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(messageValue(challenges[0], "kemble_user_name"), kMobile);
    EXPECT_EQ(messageValue(challenges[0], "kemble_init_time"), s->timeStr());
    // The last digit is left open. The clock started at 09:30:45 and has moved a second for the
    // side bar, so the text lies in the forties, but the exact second depends on how far the steps
    // before the tap moved it.
    EXPECT_TRUE(s->timeStr().startsWith("2025021409304")) << s->timeStr().toStdString();
    EXPECT_EQ(messageValue(challenges[0], "kemble_serial_number").left(7), "1000001");
    EXPECT_EQ(messages(), QStringList{kTitle + "|" + kSent});
    EXPECT_TRUE(s->hasUsableChallenge());
    // The exchange ended without a full second passing, so the label still has its resting text
    // although the countdown is running.
    EXPECT_EQ(s->CustomWaitLabel()->text(), "获取验证码");
    advance(1);
    EXPECT_EQ(s->CustomWaitLabel()->text(), "59秒后重新获取");
    // The whole counting text shows.
    EXPECT_EQ(s->CustomWaitLabel()->displayedText(), "59秒后重新获取");
    EXPECT_TRUE(qmxtest::Screens::write(*s->view(), "bind_device_counting_320x568"));

    type(*s, code());
    // Removes the notice that the message was sent, so that the empty list below shows that a
    // successful binding raises no alert.
    alerts().clear();
    submit(*s);
    const auto responses = bank().requestsFor(kResponse);
    ASSERT_EQ(responses.size(), 1u);
    // The response repeats the time text of its challenge; the two requests belong to one attempt.
    EXPECT_EQ(messageValue(responses[0], "kemble_init_time"), messageValue(challenges[0], "kemble_init_time"));
    const auto notices = bank().requestsFor(kNotice);
    ASSERT_EQ(notices.size(), 1u);
    // The expected body is an object with one member whose key and value are both the text {}.
    // Comparing parsed objects keeps spacing out of the check.
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(notices[0].body)).object(), (QJsonObject{{"{}", "{}"}}));
    EXPECT_EQ(notices[0].header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(servlets_.bindings(), std::vector<std::string>{kMobile.toStdString()});
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(sidebar_->sidebarIsPresenting());
    EXPECT_TRUE(QMXMBankGlobal::sharedData().gotoBankWeb());
    // One controller is left, the shell at the root, so the binding screen has been popped and s
    // must not be used from here on.
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
    // Every wait shown was hidden.
    EXPECT_EQ(waitView_, (std::vector<std::string>{"show", "hide", "show", "hide", "show", "hide"}));
}

TEST_F(BindingScreen, TheCountdownShowsEverySecondFrom59To1AndTheCodeStillBindsAfterIt)
{
    FirstLoginProtectionViewController* s = open();
    requestCode(*s);
    WaitLabel* label = s->CustomWaitLabel();
    EXPECT_EQ(label->text(), "获取验证码");
    // Each step moves one second and reads one tick, so a skipped or doubled tick fails at its own
    // number. The label must refuse touches throughout.
    for (long n = 59; n >= 1; --n) {
        advance(1);
        ASSERT_EQ(label->text(), QString::asprintf("%ld", n) + QStringLiteral("秒后重新获取")) << n;
        ASSERT_FALSE(label->isUserInteractionEnabled()) << n;
    }
    advance(1);
    EXPECT_EQ(label->text(), "获取验证码");
    EXPECT_TRUE(label->isUserInteractionEnabled());
    advance(5);
    EXPECT_EQ(label->text(), "获取验证码");

    // 65 seconds after the request the code is still accepted: the countdown holds back another
    // request and does not end the life of the code.
    type(*s, code());
    alerts().clear();
    submit(*s);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(servlets_.bindings(), std::vector<std::string>{kMobile.toStdString()});
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
}

TEST_F(BindingScreen, CodeRequestsOfOneAttemptShareTheTimeTextAndAVerifiedCodeStartsANewOne)
{
    FirstLoginProtectionViewController* s = open();
    requestCode(*s);
    // Makes the button ready again without waiting out the countdown, so that the second tap is
    // taken.
    s->CustomWaitLabel()->pauseTimer();
    // Long enough that a newly made time text would differ, 09:32 instead of 09:30; equal texts
    // below therefore mean the first one was kept.
    advance(90);
    requestCode(*s);
    auto seen = bank().requestsFor(kChallenge);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(messageValue(seen[0], "kemble_init_time"), messageValue(seen[1], "kemble_init_time"));
    // The serial's random number differs from request to request.
    bank().script(kNotice, Script::replyWith(Reply::json(R"({"status":"2"})")));
    type(*s, code());
    submit(*s);
    // The verified response ends the attempt even though the notice after it did not succeed: the
    // time text and the challenge are both cleared, and the next request makes new ones.
    EXPECT_TRUE(s->timeStr().isEmpty());
    EXPECT_FALSE(s->hasUsableChallenge());
    s->CustomWaitLabel()->pauseTimer();
    requestCode(*s);
    seen = bank().requestsFor(kChallenge);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(messageValue(seen[2], "kemble_init_time"), messageValue(seen[0], "kemble_init_time"));
    EXPECT_EQ(messageValue(seen[2], "kemble_init_time").size(), 14);
}

TEST_F(BindingScreen, TheTimeTextIsATimestampInTheDevicesTimeZoneOnEveryDayOfTheYear)
{
    struct Row {
        double now;
        const char* text;
    };
    // Computed with Python's datetime at UTC+8: the 45th and the 200th day.
    for (const Row row : {Row{1739496645.0, "20250214093045"}, Row{1752940799.0, "20250719235959"}}) {
        clock_.clock().setNow(row.now);
        FirstLoginProtectionViewController* s = open();
        // Called directly instead of through a tap, so the clock has not moved and the text can be
        // compared to the second.
        s->getCode();
        EXPECT_EQ(s->timeStr(), row.text);
        // The exchange ends before the pop, so no reply from this round is left over for the next
        // screen.
        finish(s->messageRequest());
        nav_->popViewController(false);
        advance(0.1);
    }
}

TEST_F(BindingScreen, TheFieldTakesSixCharactersAtMost)
{
    FirstLoginProtectionViewController* s = open();
    TextField* field = s->CodeTextField();
    field->becomeFirstResponder();
    EXPECT_TRUE(field->insertText("12345"));
    EXPECT_TRUE(field->insertText("6"));
    EXPECT_FALSE(field->insertText("7"));
    EXPECT_EQ(field->text(), "123456");
    // Replacing keeps the length: allowed; a paste past six is refused whole.
    EXPECT_TRUE(field->edit({0, 2}, "ab"));
    EXPECT_FALSE(field->edit({0, 1}, "xy"));
    EXPECT_EQ(field->text(), "ab3456");
    // Ending the edit is what copies the text into passStr and challenge_data, so both are read
    // after it.
    field->resignFirstResponder();
    EXPECT_EQ(s->passStr(), "ab3456");
    EXPECT_EQ(s->challenge_data(), "ab3456");
}

TEST_F(BindingScreen, EditingLiftsTheScreenAndTheBackgroundOrReturnBringsItBack)
{
    FirstLoginProtectionViewController* s = open();
    const QPointF rest = s->view()->center();
    ASSERT_EQ(rest, QPointF(160, 284));
    // The call has to notice that the view is at rest; lowering it regardless would put the centre
    // 100 points too low, at 384.
    s->ControllOnClick();  // not lifted: nothing happens
    EXPECT_EQ(s->view()->center(), rest);
    s->CodeTextField()->becomeFirstResponder();
    advance(0.4);
    // Editing raises the centre by 100 points, from 284 to 184. The clock is moved past the
    // animation before each reading.
    EXPECT_EQ(s->view()->center(), QPointF(160, 184));
    s->ControllOnClick();
    advance(0.3);
    EXPECT_EQ(s->view()->center(), rest);
    EXPECT_FALSE(s->CodeTextField()->isEditing());
    s->CodeTextField()->becomeFirstResponder();
    advance(0.4);
    EXPECT_TRUE(s->CodeTextField()->pressReturn());
    advance(0.3);
    EXPECT_EQ(s->view()->center(), rest);
    EXPECT_FALSE(s->CodeTextField()->isEditing());
}

TEST_F(BindingScreen, SubmitNeedsSixCharactersAndAChallengeThatCanBeAnswered)
{
    FirstLoginProtectionViewController* s = open();
    // The length is checked first: neither condition is met here, yet the alert asks for six
    // characters. With six typed, the missing challenge is reported.
    type(*s, "12345");
    submit(*s);
    EXPECT_EQ(messages(), QStringList{kTitle + "|请输入6位短信验证码"});
    alerts().clear();
    type(*s, "123456");
    submit(*s);
    EXPECT_EQ(messages(), QStringList{kTitle + "|请先获取短信验证码"});
    EXPECT_TRUE(bank().requestsFor(kResponse).empty());
    // Still null after both attempts, so the refusals came from the screen and no response request
    // was made.
    EXPECT_EQ(s->messageRequestSubmit(), nullptr);
}

// One failure and what the screen must show for it. The row's name also becomes the name of the
// test instance, so it has to be unique and made of letters, digits and underscores.
struct FailureRow {
    const char* name;
    // Sets the fault up; the screen has asked for a code when `afterCode`.
    std::function<void(testbank::TestBank&, OtpServlets&)> arrange;
    bool afterCode;      // the fault hits the response or the notice, not the challenge
    const char* message; // null: the network alert
    bool paused;         // the countdown is ready again at once
};

class BindingFailure : public BindingScreen, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(BindingFailure, ShowsItsTextAndTheScreenStays)
{
    const FailureRow& row = GetParam();
    FirstLoginProtectionViewController* s = open();
    // A challenge fault must be in place before the code is asked for; a later fault is set up
    // once a usable challenge has arrived, or it would be hidden behind a challenge failure.
    if (!row.afterCode)
        row.arrange(bank(), servlets_);
    requestCode(*s);
    if (row.afterCode) {
        ASSERT_TRUE(s->hasUsableChallenge());
        // The alert about the sent message goes, so that exactly one alert, the failure's, is
        // counted below.
        alerts().clear();
        row.arrange(bank(), servlets_);
        type(*s, code());
        submit(*s);
    }
    ASSERT_EQ(alerts().shown().size(), 1u);
    EXPECT_EQ(alerts().top()->alert.title, kTitle);
    if (row.message)
        EXPECT_EQ(alerts().top()->alert.message, QString::fromUtf8(row.message));
    else
        EXPECT_EQ(alerts().top()->alert.message, "链接服务器失败!");
    // A failed challenge or response frees the button at once so that a new code can be fetched. A
    // closed connection, or a failure at the notice, leaves the countdown running.
    EXPECT_EQ(s->CustomWaitLabel()->isUserInteractionEnabled(), row.paused);
    EXPECT_EQ(nav_->topViewController(), s);
    EXPECT_FALSE(QMXMBankGlobal::sharedData().gotoBankWeb());
    EXPECT_TRUE(servlets_.bindings().empty());
    EXPECT_EQ(waitView_.back(), "hide");
}

// The rows follow the order of the exchange: challenge, response, notice. In response_refused the
// servlets' clock is moved far ahead after the code was issued, so a correctly typed code is
// turned down.
INSTANTIATE_TEST_SUITE_P(
    Replies, BindingFailure,
    ::testing::Values(
        FailureRow{"challenge_error", [](auto&, OtpServlets& o) { o.setFault(OtpServlets::Fault::ErrorWithoutChallenge); },
                   false, "客户端报文解析失败，请重新获取！😭", true},
        FailureRow{"challenge_not_base64", [](auto&, OtpServlets& o) { o.setFault(OtpServlets::Fault::NotBase64); }, false,
                   "客户端报文解析失败，请重新获取！😭", true},
        FailureRow{"challenge_no_keys", [](auto&, OtpServlets& o) { o.setFault(OtpServlets::Fault::NoKeys); }, false,
                   "客户端报文解析失败，请重新获取！😭", true},
        FailureRow{"challenge_keys_unusable", [](auto&, OtpServlets& o) { o.setFault(OtpServlets::Fault::WrongWrapKey); },
                   false, "客户端报文解析失败，请重新获取！😭", true},
        FailureRow{"challenge_connection_closed", [](testbank::TestBank& b, auto&) { b.script(kChallenge, Script::close()); },
                   false, nullptr, false},
        FailureRow{"response_refused", [](testbank::TestBank&, OtpServlets& o) { o.setClock([] { return 1e12; }); }, true,
                   "短信校验失败，请重新绑定! 😭", true},
        FailureRow{"response_garbled", [](testbank::TestBank& b, auto&) { b.script(kResponse, Script::garbled()); }, true,
                   "客户端报文解析失败，请重新获取！😭", true},
        FailureRow{"response_connection_closed", [](testbank::TestBank& b, auto&) { b.script(kResponse, Script::close()); },
                   true, nullptr, false},
        FailureRow{"notice_not_json", [](testbank::TestBank& b, auto&) {
                       // The status code is 200, so the transfer itself succeeds and the failure
                       // comes from a body that is not JSON.
                       b.script(kNotice, Script::replyWith(Reply::text("busy", 200, "text/plain")));
                   }, true, "绑定设备失败，请重新绑定！😭", false},
        FailureRow{"notice_list", [](testbank::TestBank& b, auto&) {
                       // This is valid JSON, but the status sits inside a list; the notice has to
                       // be an object at the top level.
                       b.script(kNotice, Script::replyWith(Reply::json(R"([{"status":"1"}])")));
                   }, true, "绑定设备失败，请重新绑定！😭", false},
        FailureRow{"notice_refused", [](testbank::TestBank& b, auto&) {
                       // The bank gives a reason here, and that text is shown in place of the
                       // general one.
                       b.script(kNotice, Script::replyWith(Reply::json(R"({"status":"0","message":"该设备已绑定其他用户"})")));
                   }, true, "该设备已绑定其他用户", false},
        FailureRow{"notice_no_status", [](testbank::TestBank& b, auto&) {
                       // The status is the number 1 and not a string, which does not count as
                       // success; with no message in the reply, the general text is shown.
                       b.script(kNotice, Script::replyWith(Reply::json(R"({"status":1})")));
                   }, true, "绑定设备失败，请重新绑定！😭", false},
        FailureRow{"notice_connection_closed", [](testbank::TestBank& b, auto&) { b.script(kNotice, Script::close()); },
                   true, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BindingScreen, TheBankRecordsNoBindingWithoutAVerifiedCodeInTheSameSession)
{
    // Straight to the notice: refused with the bank's reason, shown as it stands.
    FirstLoginProtectionViewController* s = open();
    // Called directly, which skips the challenge and the response, so the session holds no
    // verified code when the notice arrives.
    s->sendThirdRequset();
    finish(s->messageRequestThird());
    EXPECT_EQ(messages(), QStringList{kTitle + "|" + QString::fromUtf8(OtpServices::kNotVerified)});
    EXPECT_TRUE(servlets_.bindings().empty());
    EXPECT_EQ(nav_->topViewController(), s);
}

TEST_F(BindingScreen, LeavingWhileCountingResetsTheButtonAndALateReplyChangesNothing)
{
    FirstLoginProtectionViewController* s = open();
    // The reply is held back for three seconds, so at 1.5 s the request is still open while the
    // countdown, which starts with the tap and not with the reply, has ticked once.
    bank().script(kChallenge, Script::delay(3));
    kit::test::TouchDriver(window_).tap(*s->CustomWaitLabel());
    advance(1.5);
    WaitLabel* label = s->CustomWaitLabel();
    EXPECT_EQ(label->text(), "59秒后重新获取");
    // Called by hand so that the label can be read after the reset but while the screen still
    // exists; the pop below takes the label with it.
    s->viewWillDisappear(false);
    EXPECT_EQ(label->text(), "获取验证码");
    EXPECT_EQ(label->remainingSeconds(), 60);
    nav_->popViewController(false);
    // Runs past the moment the delayed reply is due. No alert may appear, and the wait view shown
    // for the request must have been hidden exactly once.
    advance(5);
    EXPECT_TRUE(alerts().shown().empty());
    EXPECT_EQ(waitView_, (std::vector<std::string>{"show", "hide"}));
}

}  // namespace
