// The first sign-in on this phone, as the customer meets it on the client
// program: the bank program names a first login, the client shows its device
// binding with the masked mobile number, the code the bank "sent" by SMS is
// read from its loopback outbox and typed into the code field, and the bank
// records the binding; the next sign-in is an ordinary one.
#include "tests/system/KeyLoginTest.h"

#include <QRegularExpression>

namespace {

// The number the bank's login reply names, as the binding screen shows it.
const QString kMobile = QStringLiteral("13800000000");
const QString kMaskedMobile = QStringLiteral("138****0000");
const QString kBindNotice = QStringLiteral("common/bindSuccNoticeServer.do");
const QString kScreen = QStringLiteral("FirstLoginProtectionViewController");
const QString kAskForCode = QStringLiteral("获取验证码");

class BindingRoadTest : public KeyLoginTest {
protected:
    void SetUp() override { startWithKey({"--first-login"}); }

    // Signed in with the key: the bank's reply asks for the binding, which
    // comes up in the panel in place of the welcome page.
    void signInToTheBinding()
    {
        openLoginPanel();
        signIn();
        ASSERT_TRUE(client_->waitForScreen(kScreen, 90))
            << client_->screens().join(' ').toStdString() << "\n"
            << bank_->services().join(' ').toStdString();
        ASSERT_TRUE(client_->settle());
        EXPECT_TRUE(client_->waitForTexts({"设备绑定", "手机号码：", kMaskedMobile, kAskForCode, "提交"}))
            << client_->texts().join(' ').toStdString();
        EXPECT_EQ(bank_->services().count("login.do"), 1);
        EXPECT_EQ(bank_->services().count(WelcomePage), 0);
    }

    // The countdown button; the bank's text when the code went out.
    void askForCode()
    {
        ASSERT_TRUE(client_->tap(kAskForCode));
        takeAlert("短信已成功发送，请注意查收!😄");
        EXPECT_EQ(bank_->services().count("getChallengeServlet"), 1);
    }

    // The newest code of the outbox page for the mobile number, as a person
    // running the demo reads it; empty when there is none.
    QString codeFromOutbox()
    {
        const QRegularExpression row(QStringLiteral("<td>%1</td><td>(\\d{6})</td>").arg(kMobile));
        return row.match(QString::fromUtf8(bank_->get("outbox"))).captured(1);
    }

    // The seconds the countdown button shows; 0 when it is ready.
    int countdown()
    {
        static const QString kCounting = QStringLiteral("秒后重新获取");
        for (const QString& text : client_->texts())
            if (text.endsWith(kCounting))
                return text.chopped(kCounting.size()).toInt();
        return 0;
    }

    // A touch on the empty code field, then the code typed into it.
    void typeCode(const QString& code)
    {
        ASSERT_TRUE(client_->tap("6位验证码"));
        // The field takes the focus as the finger lifts.
        ASSERT_TRUE(client_->waitUntil([&] { return client_->command("type " + code).value("ok").toBool(); }, 10));
        ASSERT_TRUE(client_->waitForText(code, 10)) << client_->texts().join(' ').toStdString();
    }

    // The alert with `message`, tapped away.
    void takeAlert(const QString& message)
    {
        ASSERT_TRUE(client_->waitForTexts({"温馨提示", message}, 30)) << client_->texts().join(' ').toStdString();
        ASSERT_TRUE(client_->tap("确定"));
        EXPECT_TRUE(client_->waitUntil([&] { return !client_->texts().contains(message); }, 10));
    }
};

TEST_F(BindingRoadTest, TheSmsCodeBindsThePhoneAndTheNextSignInOpensTheWelcomePage)
{
    signInToTheBinding();
    askForCode();
    const QString code = codeFromOutbox();
    ASSERT_EQ(code.size(), 6) << bank_->get("outbox").toStdString();
    typeCode(code);
    // The countdown runs on while the code is typed; two ticks on, the screen
    // has come to rest where editing moves it.
    int typedAt = 0;
    EXPECT_TRUE(client_->waitUntil([&] { return (typedAt = countdown()) > 0; }, 10))
        << client_->texts().join(' ').toStdString();
    EXPECT_TRUE(client_->waitUntil(
        [&] {
            const int now = countdown();
            return now > 0 && now <= typedAt - 2;
        },
        10))
        << client_->texts().join(' ').toStdString();
    EXPECT_TRUE(client_->snapshot(screen("system_binding")));
    ASSERT_TRUE(client_->tap("提交"));

    // The bank verifies the code and records the binding; the side bar goes
    // and the binding screen leaves, without a word and without a session.
    ASSERT_TRUE(client_->waitUntil([&] { return bank_->services().count(kBindNotice) == 1; }, 60))
        << bank_->services().join(' ').toStdString() << "\n"
        << client_->texts().join(' ').toStdString();
    EXPECT_EQ(bank_->services().count("sendResponseServlet"), 1);
    ASSERT_TRUE(client_->waitUntil([&] { return !client_->screens().contains(kScreen); }, 30))
        << client_->screens().join(' ').toStdString();
    ASSERT_TRUE(client_->settle());
    EXPECT_TRUE(client_->waitForTexts(kTabs));
    EXPECT_TRUE(client_->snapshot(screen("system_bound")));
    EXPECT_FALSE(client_->texts().contains("温馨提示")) << client_->texts().join(' ').toStdString();
    EXPECT_EQ(bank_->services().count(WelcomePage), 0);

    // Bound: the same key signs in as always and the welcome page opens.
    openLoginPanel();
    signIn();
    ASSERT_TRUE(client_->waitUntil([&] { return bank_->services().count(WelcomePage) == 1; }, 90))
        << bank_->services().join(' ').toStdString() << "\n"
        << client_->screens().join(' ').toStdString() << "\n"
        << client_->texts().join(' ').toStdString() << "\n"
        << key_->trace().right(2000).toStdString() << "\n"
        << client_->output().right(3000).toStdString();
    EXPECT_EQ(bank_->services().count("login.do"), 2);
    EXPECT_EQ(bank_->services().count(kBindNotice), 1);
    ASSERT_TRUE(client_->waitForPage(WelcomePage, 30)) << client_->texts().join(' ').toStdString();
    EXPECT_TRUE(shows("欢迎 welcome"));
    EXPECT_EQ(client_->quit(), 0) << client_->output().right(3000).toStdString();
    EXPECT_EQ(homeFolder().halfWritten(), QStringList());
}

TEST_F(BindingRoadTest, ACodeTheBankDidNotSendBindsNothingAndTheScreenStays)
{
    signInToTheBinding();
    askForCode();
    const QString sent = codeFromOutbox();
    ASSERT_EQ(sent.size(), 6) << bank_->get("outbox").toStdString();
    typeCode(sent == "000000" ? "111111" : "000000");
    ASSERT_TRUE(client_->tap("提交"));

    takeAlert("短信校验失败，请重新绑定! 😭");
    EXPECT_EQ(bank_->services().count("sendResponseServlet"), 1);
    EXPECT_EQ(bank_->services().count(kBindNotice), 0);
    EXPECT_TRUE(client_->screens().contains(kScreen)) << client_->screens().join(' ').toStdString();
    EXPECT_EQ(bank_->services().count(WelcomePage), 0);
    // The countdown is ready again: the user asks for a new code at once.
    ASSERT_TRUE(client_->waitForText(kAskForCode, 10)) << client_->texts().join(' ').toStdString();
    ASSERT_TRUE(client_->tap(kAskForCode));
    takeAlert("短信已成功发送，请注意查收!😄");
    EXPECT_EQ(bank_->services().count("getChallengeServlet"), 2);
    EXPECT_EQ(QString::fromUtf8(bank_->get("outbox")).count("<td>" + kMobile + "</td>"), 2);
}

}  // namespace
