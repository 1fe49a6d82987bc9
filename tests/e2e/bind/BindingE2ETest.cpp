// Binding the device as the user does: the side bar open, the binding screen
// over the shell, a touch on the countdown button, the SMS code read from the
// bank's loopback outbox page, the code typed and submitted; every request
// crosses loopback TLS, every alert is the window's own.
#include "tests/support/E2eClient.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tests/tools/testbank/LocalOtpServlets.h"

#include "Kemble_encrypt/Kemble_Encrypt.h"
#include "QMXLibrary/View/WaittingView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/FirstLoginProtectionViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/WaitLabel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/YRTCustomBtn.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kit/core/Settings.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"
#include "tools/testbank/otp/OtpServices.h"
#include "tools/testbank/otp/OtpServlets.h"

#include <gtest/gtest.h>


#include <functional>

using namespace kit::ui;
using qmxtest::LocalBank;
using testbank::Reply;
using testbank::Script;

namespace {

// The screen gets this number in its dictionary, the outbox lookup uses it, and the bank's last
// binding is compared with it, so one value has to serve all three.
const QString kMobile = QStringLiteral("13812345678");

testbank::OtpServlets& servlets()
{
    return qmxtest::localOtpServlets();
}

class BindingE2ETest : public ::testing::Test {
protected:
    // Declared first because window_ is initialised from it, and members are initialised in
    // declaration order.
    qmxtest::E2eClient client_;
    Window& window_ = client_.window();
    // Both pointers are borrowed: the constructor moves the stack, with the shell inside it, into
    // client_.
    NavigationController* nav_ = nullptr;
    DrovaneController* sidebar_ = nullptr;

    BindingE2ETest()
    {
        kit::core::Settings::shared().set("kemble.keyStretchStart", 20);
        Kemble_Encrypt::resetAttempt();
        // The servlets live outside the fixture, so a fault set by one test, as the
        // challenge_refused row does, would otherwise still be in force in the next.
        servlets().setFault(testbank::OtpServlets::Fault::None);
        client_.showWaitViews();
        auto shell = std::make_unique<DrovaneController>(std::make_unique<ViewController>(),
                                                         std::make_unique<ViewController>());
        sidebar_ = shell.get();
        auto stack = std::make_unique<NavigationController>(std::move(shell));
        stack->setNavigationBarHidden(true, false);
        nav_ = stack.get();
        client_.show(std::move(stack), qmxtest::E2eClient::Display::Window);
    }

    bool waitFor(const std::function<bool()>& pred, double seconds = 15) { return client_.waitFor(pred, seconds); }
    void tap(const View& v) { client_.tap(v); }
    FirstLoginProtectionViewController* open()
    {
        // The side bar has to show before the push, or the later check that binding closes it
        // would prove nothing. The checks here are EXPECT_ because ASSERT_ cannot be used in a
        // function that returns a value.
        sidebar_->presentRightSidebarViewControllerWithStyle(1);
        EXPECT_TRUE(waitFor([&] { return sidebar_->sidebarIsPresenting(); }));
        auto screen = QMXViewController::create<FirstLoginProtectionViewController>();
        screen->setDict({{"MOBILE_NO", kMobile}, {"ISFIRSTLOGIN", "1"}});
        // Kept for the caller because the push hands ownership to nav_. Use it only while the
        // screen is on the stack; a successful binding pops it.
        FirstLoginProtectionViewController* shown = screen.get();
        nav_->pushViewController(std::move(screen), true);
        EXPECT_TRUE(waitFor([&] { return !nav_->isTransitioning(); }));
        return shown;
    }
    AlertView* alert() { return client_.alert(15); }
    // The alert's text, after tapping it away.
    QString takeAlert()
    {
        AlertView* a = alert();
        // A missing alert becomes a text that matches no expectation, so the comparison in the
        // test fails readably instead of dereferencing null.
        if (!a)
            return "<no alert>";
        const QString text = a->request().message;
        tap(*a->buttonAt(0));
        // Waiting for a different top alert, or none, keeps the next touch from meeting the one
        // being dismissed.
        waitFor([&] { return window_.topAlert() != a; });
        return text;
    }
    void requestCode(FirstLoginProtectionViewController& s)
    {
        tap(*s.CustomWaitLabel());
        // The request must exist as soon as the tap returns. The wait then ends on success and
        // failure alike, and the alert tells which. A failed ASSERT_ leaves this helper, not the
        // test that called it.
        ASSERT_NE(s.messageRequest(), nullptr);
        ASSERT_TRUE(waitFor([&] { return !s.messageRequest()->isLoading(); }));
    }
    void typeAndSubmit(FirstLoginProtectionViewController& s, const QString& code)
    {
        tap(*s.CodeTextField());
        s.CodeTextField()->insertText(code);
        tap(*s.submitButton());
    }
    QString codeFromOutbox() { return qmxtest::codeFromOutbox(kMobile); }
};

// Every second of the countdown, its end and a code that still binds after
// it are checked on the manual clock (the binding screen's unit suite); here
// the real clock starts it and ticks it on while the user binds.
TEST_F(BindingE2ETest, TheCodeFromTheOutboxBindsTheDeviceWhileTheCountdownRuns)
{
    FirstLoginProtectionViewController* s = open();
    EXPECT_TRUE(qmxtest::Screens::write(*window_.rootViewController()->view(), "e2e_bind_device_320x568"));
    requestCode(*s);
    EXPECT_EQ(takeAlert(), "短信已成功发送，请注意查收!😄");
    const QString code = codeFromOutbox();
    ASSERT_EQ(code.size(), 6) << code.toStdString();

    // The countdown starts and goes on second by second.
    WaitLabel* label = s->CustomWaitLabel();
    // Each text must be caught while it shows: 59, 58 and 57 in this order, with up to three
    // seconds' wait for each. The label takes no touches meanwhile, so a tap cannot ask for a
    // second code.
    for (long n = 59; n >= 57; --n) {
        const QString text = QString::asprintf("%ld", n) + QStringLiteral("秒后重新获取");
        ASSERT_TRUE(waitFor([&] { return label->text() == text; }, 3)) << n;
        EXPECT_FALSE(label->isUserInteractionEnabled());
    }
    EXPECT_TRUE(qmxtest::Screens::write(*window_.rootViewController()->view(), "e2e_bind_counting_320x568"));

    typeAndSubmit(*s, code);
    // Success pops the binding screen, which leaves the shell alone on the stack.
    ASSERT_TRUE(waitFor([&] { return nav_->viewControllers().size() == 1 && !nav_->isTransitioning(); }));
    EXPECT_EQ(window_.topAlert(), nullptr);
    EXPECT_FALSE(sidebar_->sidebarIsPresenting());
    EXPECT_TRUE(QMXMBankGlobal::sharedData().gotoBankWeb());
    EXPECT_EQ(servlets().bindings().back(), kMobile.toStdString());
    EXPECT_EQ(LocalBank::shared().requestsFor(testbank::OtpServices::kBindNotice).size(), 1u);
}

// One way for the binding to fail and the state it leaves. A row does not say at which step it
// fails; the test finds out from the first alert.
struct FailureRow {
    const char* name;
    std::function<void()> arrange;  // before the code is requested
    bool wrongCode;                 // the user types a code the bank did not send
    const char* text;               // what the alert says
    bool paused;                    // the countdown is ready again at once
};

class BindingE2EFailure : public BindingE2ETest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(BindingE2EFailure, ShowsItsTextAndTheScreenStays)
{
    const FailureRow& row = GetParam();
    row.arrange();
    FirstLoginProtectionViewController* s = open();
    requestCode(*s);
    const QString first = takeAlert();
    // A row that fails at the challenge shows its text in place of the success alert, and the flow
    // ends there. For a later failure the success alert comes first and the row's text follows the
    // submission.
    if (first != "短信已成功发送，请注意查收!😄") {
        EXPECT_EQ(first, QString::fromUtf8(row.text));
    } else {
        // The wrong code is 000000, or 111111 should the bank have sent 000000, so it cannot match
        // by chance.
        typeAndSubmit(*s, row.wrongCode ? (codeFromOutbox() == "000000" ? "111111" : "000000") : codeFromOutbox());
        EXPECT_EQ(takeAlert(), QString::fromUtf8(row.text));
    }
    EXPECT_EQ(nav_->topViewController(), s);
    EXPECT_EQ(s->CustomWaitLabel()->isUserInteractionEnabled(), row.paused);
    // A wait view that was removed and one that is merely hidden both pass.
    EXPECT_EQ(window_.viewWithTag(WaittingView::kTag) ? window_.viewWithTag(WaittingView::kTag)->isHidden() : true, true);
}

// The rows follow the exchange: three fail at the challenge, two at the response, two at the
// notice. Their names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Replies, BindingE2EFailure,
    ::testing::Values(
        FailureRow{"challenge_refused", [] { servlets().setFault(testbank::OtpServlets::Fault::ErrorWithoutChallenge); },
                   false, "客户端报文解析失败，请重新获取！😭", true},
        FailureRow{"challenge_garbled", [] { LocalBank::shared().script("getChallengeServlet", Script::garbled()); }, false,
                   "客户端报文解析失败，请重新获取！😭", true},
        FailureRow{"challenge_closed", [] { LocalBank::shared().script("getChallengeServlet", Script::close()); }, false,
                   "链接服务器失败!", false},
        FailureRow{"wrong_code", [] {}, true, "短信校验失败，请重新绑定! 😭", true},
        FailureRow{"response_garbled", [] { LocalBank::shared().script("sendResponseServlet", Script::garbled()); }, false,
                   "客户端报文解析失败，请重新获取！😭", true},
        FailureRow{"notice_not_json", [] {
                       LocalBank::shared().script(testbank::OtpServices::kBindNotice, Script::garbled());
                   }, false, "绑定设备失败，请重新绑定！😭", false},
        FailureRow{"notice_refused", [] {
                       // Valid JSON with a message of its own: the alert repeats the bank's words,
                       // while the garbled notice above gets a fixed text.
                       LocalBank::shared().script(testbank::OtpServices::kBindNotice,
                                                  Script::replyWith(Reply::json(R"({"status":"0","message":"该设备已绑定其他用户"})")));
                   }, false, "该设备已绑定其他用户", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
