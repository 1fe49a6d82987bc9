// A bank page asks for an SMS code and answers it through the bank web
// screen, on real Chromium against the local bank over loopback TLS: the page
// raises commands 27 and 28 itself, the code comes from the bank's outbox
// page, and the page's own record gives the order of its callbacks.
#include "Kemble_encrypt/Kemble_Encrypt.h"
#include "QMXLibrary/View/WaittingView.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXSmsCodeCommands.h"
#include "kit/core/Settings.h"
#include "kit/host/HostWindow.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "tests/e2e/web/BridgePage.h"
#include "tests/support/E2eClient.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tests/tools/testbank/LocalOtpServlets.h"
#include "tools/testbank/server/BankWebPages.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>

using qmxtest::BridgePage;
using qmxtest::LocalBank;
using testbank::BankWebPages;
using testbank::OtpServlets;

namespace {

const QString kUser = QStringLiteral("13812345678");
// The serial holds the digits of kUser just before "sms0001", so a change to one constant calls
// for a look at the other.
const QString kSerial = QStringLiteral("1000001765432113812345678sms0001");
// The path is the key for LocalBank's count of GET requests, so it has to match the address the
// screen loads for smsCodeService.
const std::string kPagePath = std::string("/ent_bank/") + BankWebPages::smsCodeService;

// The constructor prepares the bank, the servlets and the window, and open() then pushes the page.
// A test drives the page with eval(), reads the page's own ordered record through
// callsOnceThere(), and compares it with what the page posted to the bank through posted(). The
// bank and the OTP servlets are reached through shared accessors, not held by the fixture.
class SmsCodePageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qmxtest::E2eClient::installChromium(); }
    static void TearDownTestSuite() { qmxtest::E2eClient::removeChromium(); }

    SmsCodePageTest()
    {
        client_.servePagesPlain();
        kit::core::Settings::shared().set("kemble.keyStretchStart", 20);
        Kemble_Encrypt::resetAttempt();
        // The servlets are shared by the tests in this process, so a fault left by an earlier test
        // would otherwise answer this one.
        qmxtest::localOtpServlets().setFault(OtpServlets::Fault::None);
        // The pages have to be in the bank before open() asks for one.
        BankWebPages::install(LocalBank::shared());
        client_.showWaitViews();
        nav_ = client_.showStack(QMXViewController::create<QMXBaseViewController>(), qmxtest::E2eClient::Display::Host);
    }

    QMXBankWebViewController* open()
    {
        auto made = QMXBankWebViewController::screenForPage(QString::fromLatin1(BankWebPages::smsCodeService));
        // The plain pointer is taken before the move, because made is empty afterwards. The
        // navigation stack owns the screen from then on, and the pointer holds as long as the
        // screen stays there.
        QMXBankWebViewController* raw = made.get();
        nav_->pushViewController(std::move(made), false);
        // The request count is tested first, so no script is evaluated before the bank has been
        // asked for the page. If the limit passes, the failure is recorded and the screen is still
        // returned.
        EXPECT_TRUE(LocalBank::runUntil(
            [&] { return LocalBank::shared().getCount(kPagePath) > 0 && BridgePage::ready(*raw->baseWebView()); }, 20))
            << "no page";
        return raw;
    }
    QString eval(QMXBankWebViewController* s, const QString& script) { return BridgePage::eval(*s->baseWebView(), script); }
    // The page's callbacks in the order they were called, once `n` came.
    QJsonArray callsOnceThere(QMXBankWebViewController* s, qsizetype n)
    {
        QJsonArray calls;
        // The result of the wait is dropped on purpose of the return value: at the limit the last
        // list read comes back, perhaps shorter than n, so callers check its size before they
        // index it. Text that is not JSON parses to an empty array and the polling goes on. More
        // than n calls also end the wait, and the surplus stays in the list for the caller to see.
        LocalBank::runUntil(
            [&] {
                calls = QJsonDocument::fromJson(eval(s, QStringLiteral("smsCalls()")).toUtf8()).array();
                return calls.size() >= n;
            },
            15);
        return calls;
    }
    bool waitHidden()
    {
        return LocalBank::runUntil([&] {
            // The view is looked up anew at each poll, as it may be gone by then; a missing view
            // counts as hidden.
            kit::ui::View* wait = client_.window().viewWithTag(WaittingView::kTag);
            return !wait || wait->isHidden();
        }, 10);
    }
    // Every posted callback arrived (in any order) with the same values.
    static bool posted(const QJsonArray& calls)
    {
        // The posts travel separately from the page's record and may lag behind it, so the bank
        // must hold at least as many before they are compared.
        if (!BridgePage::waitCallbacks(static_cast<size_t>(calls.size())))
            return false;
        std::vector<QJsonArray> seen = BridgePage::callbackArgs();
        for (const QJsonValue& c : calls) {
            auto it = std::find(seen.begin(), seen.end(), c.toArray());
            if (it == seen.end())
                return false;
            // Each match is used up, so two equal calls need two equal posts.
            seen.erase(it);
        }
        // A post left over means the bank got something the page did not record, and that fails
        // too.
        return seen.empty();
    }

    qmxtest::E2eClient client_;
    // Borrowed from client_, which shows the stack; the fixture does not delete it.
    QMXNavigationController* nav_ = nullptr;
};

TEST_F(SmsCodePageTest, ThePageGetsItsChallengeAndTheCodeFromTheSmsIsAccepted)
{
    QMXBankWebViewController* s = open();
    // The placeholders have no quotes around them because quoted() supplies the whole script
    // literal. Passing both values to one arg() call fills them in a single pass, so a percent
    // sign in the first is not taken for a placeholder.
    eval(s, QStringLiteral("requestSmsCode(%1, %2)")
                .arg(kit::ui::ScriptText::quoted(kUser), kit::ui::ScriptText::quoted(kSerial)));
    // One granted request makes two calls: first the challenge itself, then "1" with an empty
    // error.
    QJsonArray calls = callsOnceThere(s, 2);
    // The challenge is read from the native side and then compared with what the page was given,
    // so the two must agree.
    const QString challenge = s->smsCodeCommands().challenge_data();
    ASSERT_EQ(challenge.size(), 16);
    EXPECT_EQ(calls, (QJsonArray{QJsonArray{"onSmsChallenge", challenge}, QJsonArray{"onSmsChallenge", "1", ""}}));
    EXPECT_TRUE(waitHidden());

    const QString code = qmxtest::codeFromOutbox(kUser);
    // A missing or cut code stops the test here, before anything is submitted.
    ASSERT_EQ(code.size(), 6) << code.toStdString();
    eval(s, QStringLiteral("submitSmsCode(%1)").arg(kit::ui::ScriptText::quoted(code)));
    calls = callsOnceThere(s, 3);
    ASSERT_EQ(calls.size(), 3);
    // The result is the text "true", not a JSON boolean; the two would not compare equal.
    EXPECT_EQ(calls[2], (QJsonArray{"onSmsResult", "true"}));
    EXPECT_TRUE(posted(calls));
    // An accepted code leaves timeStr empty, while a wrong one, in the test below, leaves it
    // filled.
    EXPECT_TRUE(s->smsCodeCommands().timeStr().isEmpty());
    EXPECT_TRUE(waitHidden());
    EXPECT_TRUE(client_.alerts().shown().empty());
    // The page's own line counts the three callbacks.
    EXPECT_TRUE(LocalBank::runUntil(
        [&] { return eval(s, QStringLiteral("document.getElementById('log').textContent")) == "callbacks: 3"; }, 10));
    const QImage shot = client_.host().grabWindow();
    EXPECT_TRUE(qmxtest::Screens::write(shot, "e2e_sms_code_page_320x568"));
}

TEST_F(SmsCodePageTest, ARefusedChallengeAndAWrongCodeReachThePageAsTheirReplies)
{
    QMXBankWebViewController* s = open();
    qmxtest::localOtpServlets().setFault(OtpServlets::Fault::ErrorWithoutChallenge);
    eval(s, QStringLiteral("requestSmsCode(%1, %2)")
                .arg(kit::ui::ScriptText::quoted(kUser), kit::ui::ScriptText::quoted(kSerial)));
    QJsonArray calls = callsOnceThere(s, 1);
    // A refusal makes a single call, "0" with the error code, and no challenge call comes before
    // it.
    EXPECT_EQ(calls, (QJsonArray{QJsonArray{"onSmsChallenge", "0", "E900"}}));

    qmxtest::localOtpServlets().setFault(OtpServlets::Fault::None);
    eval(s, QStringLiteral("requestSmsCode(%1, %2)")
                .arg(kit::ui::ScriptText::quoted(kUser), kit::ui::ScriptText::quoted(kSerial)));
    // The page's record is not cleared between requests: one call from the refusal and two from
    // the granted request make three.
    calls = callsOnceThere(s, 3);
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2], (QJsonArray{"onSmsChallenge", "1", ""}));
    const QString code = qmxtest::codeFromOutbox(kUser);
    // The code sent must differ from the real one whatever that is: for "000000" it is "111111",
    // and for any other, such as "123456", it is "000000".
    eval(s, QStringLiteral("submitSmsCode(%1)").arg(code == "000000" ? "'111111'" : "'000000'"));
    calls = callsOnceThere(s, 4);
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[3], (QJsonArray{"onSmsResult", "false"}));
    EXPECT_TRUE(posted(calls));
    EXPECT_FALSE(s->smsCodeCommands().timeStr().isEmpty());
    EXPECT_TRUE(waitHidden());
    // Both failures are told to the page through its callbacks, and the client raises no alert of
    // its own.
    EXPECT_TRUE(client_.alerts().shown().empty());
}

}  // namespace
