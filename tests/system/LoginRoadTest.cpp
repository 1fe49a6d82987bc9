// The login as the customer does it on the client program: the key is the
// keysim program on the PCM streams, the panel is opened from a menu that
// needs a signed-in user, the PIN goes in on the shuffled pad, the key
// confirms by itself, the bank program checks the signature against the
// key's CA and the welcome page opens.
#include "tests/system/KeysimProgram.h"
#include "tests/system/SystemTest.h"

#include "kit/core/Settings.h"

namespace {

class LoginRoadTest : public SystemTest {
protected:
    static constexpr const char* WelcomePage = "page/tolv/welcome.html";

    void SetUp() override
    {
        key_ = std::make_unique<KeysimProgram>(path("key"));
        ASSERT_TRUE(key_->start()) << key_->trace().toStdString();
        // The bank takes signatures of the keys this CA issued.
        startBank({"--signer-ca", key_->caFile()});
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(startClient(key_->clientSettings(), {"--key-to", key_->toKey(), "--key-from", key_->fromKey()}));
        ASSERT_TRUE(client_->waitForTexts(kTabs + QStringList{"账户查询"}));
    }

    static QString pin() { return kit::core::Settings::shared().string("keysim.pin"); }

    // The login panel slides in and the key's certificate fills its numbers
    // (customer C0012345, user U0001 of the key's subject).
    void expectPanelFilled()
    {
        ASSERT_TRUE(client_->waitForScreen("QMXLoginViewController")) << client_->screens().join(' ').toStdString();
        ASSERT_TRUE(client_->waitForTexts({"C0012345", "U0001"}, 60))
            << client_->texts().join(' ').toStdString() << "\n"
            << key_->trace().right(2000).toStdString();
    }

    // As a user: a menu that needs a signed-in user brings up the panel.
    void openLoginPanel()
    {
        ASSERT_TRUE(client_->tap("账户查询"));
        expectPanelFilled();
    }

    // The sign-in button, then the key's PIN dialog.
    void startSignIn()
    {
        ASSERT_TRUE(client_->tap("登录"));
        ASSERT_TRUE(client_->waitForText("请输入UKey密码", 60)) << client_->texts().join(' ').toStdString();
    }

    // The PIN key by key on the shuffled pad (the pad's buttons are titled
    // with their digits, wherever they sit this time).
    void typePin()
    {
        QString masked;
        for (const QChar c : pin()) {
            ASSERT_TRUE(client_->tap(QString(c))) << "no pad key " << QString(c).toStdString();
            // Each key shows one more star before the next goes in.
            masked += '*';
            ASSERT_TRUE(client_->waitForText(masked, 10)) << client_->texts().join(' ').toStdString();
        }
    }

    void signIn()
    {
        startSignIn();
        typePin();
        ASSERT_TRUE(client_->tap("确定"));
    }

    // The `n`th login taken by the bank, then its welcome page on the bank tab.
    void expectWelcome(int n = 1)
    {
        // Only records whose signature the bank verified against the key's
        // CA are answered with a session and lead to the welcome page.
        ASSERT_TRUE(client_->waitUntil([&] { return bank_->services().count(WelcomePage) == n; }, 90))
            << bank_->services().join(' ').toStdString();
        EXPECT_EQ(bank_->services().count("login.do"), n);
        ASSERT_TRUE(client_->settle());
        ASSERT_TRUE(client_->waitForPage(WelcomePage, 30))
            << client_->texts().join(' ').toStdString() << "\n"
            << key_->trace().right(2000).toStdString() << "\n"
            << client_->output().right(3000).toStdString();
        EXPECT_TRUE(shows("欢迎 welcome"));
    }

    // Until the bank page on top shows `text`.
    bool shows(const QString& text)
    {
        return client_->waitUntil(
            [&] {
                return client_->command("eval document.body.innerText.indexOf('" + text + "') >= 0").value("result").toString() ==
                       "true";
            },
            30);
    }

    // A command raised on the bank page shown, as the page's own script does.
    bool raise(const QString& code, const QString& argument)
    {
        const QString quoted = QString(argument).replace('\\', "\\\\").replace('\'', "\\'");
        return client_->command("eval raiseWebkitEvent('" + code + "', '" + quoted + "', false)").value("ok").toBool();
    }

    std::unique_ptr<KeysimProgram> key_;
};

TEST_F(LoginRoadTest, TheKeySignsOverThePcmStreamsAndTheWelcomePageOpens)
{
    openLoginPanel();
    signIn();
    expectWelcome();
    // The key showed the login message and its button confirmed it.
    EXPECT_TRUE(key_->trace().contains("企业客户号:C0012345;用户编号:U0001"))
        << key_->trace().right(2000).toStdString();
    EXPECT_EQ(key_->trace().count("button: confirmed"), 1);
    EXPECT_TRUE(client_->snapshot(screen("system_login_welcome")));
    EXPECT_EQ(client_->quit(), 0) << client_->output().toStdString();
    EXPECT_EQ(homeFolder().halfWritten(), QStringList());
}

}  // namespace

namespace {

TEST_F(LoginRoadTest, AnExpiredSessionSignsInAgainAndGoesBackToTheRememberedPage)
{
    openLoginPanel();
    signIn();
    expectWelcome();
    // The bank page finds its session gone: it names the page to come back
    // to (29, which keeps the session) and has the session dropped (14).
    ASSERT_TRUE(raise("29", R"({"url":"page/tolv/bankweb/return.html"})"));
    ASSERT_TRUE(raise("14", ""));
    expectPanelFilled();
    EXPECT_TRUE(client_->snapshot(screen("system_login_again")));
    signIn();
    expectWelcome(2);
    // The welcome page sends the user back where the session ended.
    ASSERT_TRUE(raise("25", ""));
    EXPECT_TRUE(client_->waitForPage("page/tolv/bankweb/return.html")) << client_->pages().join(' ').toStdString();
    EXPECT_TRUE(shows("返回页 return page"));
}

TEST_F(LoginRoadTest, TheKeyPulledOutMidSignatureEndsInTheKeysAlert)
{
    openLoginPanel();
    startSignIn();
    typePin();
    ASSERT_TRUE(client_->tap("确定"));
    // Out of the jack while the key works on the signature.
    ASSERT_TRUE(client_->waitUntil([&] { return key_->trace().contains("pin: verified"); }, 60))
        << key_->trace().right(2000).toStdString();
    ASSERT_TRUE(client_->command("key unplug").value("ok").toBool());
    // One of the key library's alerts, no login.
    const QStringList keyAlerts{"请检查音频KEY是否正常链接", "通讯错误", "操作被打断", "未知错误"};
    QString shown;
    ASSERT_TRUE(client_->waitUntil(
        [&] {
            const QStringList texts = client_->texts();
            for (const QString& a : keyAlerts)
                if (texts.contains("温馨提示") && texts.contains(a))
                    shown = a;
            return !shown.isEmpty();
        },
        90))
        << client_->texts().join(' ').toStdString();
    EXPECT_TRUE(client_->snapshot(screen("system_key_pulled_out")));
    EXPECT_EQ(bank_->services().count("login.do"), 0);
    // The alert goes with its button; the client goes on.
    ASSERT_TRUE(client_->tap("确定"));
    EXPECT_TRUE(client_->waitUntil([&] { return !client_->texts().contains(shown); }, 10));
    EXPECT_TRUE(client_->waitForTexts(kTabs));
    EXPECT_EQ(client_->quit(), 0) << client_->output().right(3000).toStdString();
    EXPECT_EQ(homeFolder().halfWritten(), QStringList());
}

}  // namespace
