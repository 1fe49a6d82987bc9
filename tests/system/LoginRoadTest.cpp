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
    void SetUp() override
    {
        key_ = std::make_unique<KeysimProgram>(path("key"));
        ASSERT_TRUE(key_->start()) << key_->trace().toStdString();
        // The bank takes signatures of the keys this CA issued.
        startBank({"--signer-ca", key_->caFile()});
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(startClient(key_->clientSettings(), {"--key-pcm", key_->toKey(), key_->fromKey()}));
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

    // The welcome page on the bank tab; the bank gave a session.
    void expectWelcome()
    {
        ASSERT_TRUE(client_->waitForPage("page/tolv/welcome.html", 90))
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
    EXPECT_TRUE(key_->trace().contains("button: confirmed")) << key_->trace().right(2000).toStdString();
    // One login.do, taken by the bank: only records whose signature it
    // verified against the key's CA are answered with a session.
    EXPECT_EQ(bank_->services().count("login.do"), 1) << bank_->services().join(' ').toStdString();
    EXPECT_TRUE(client_->snapshot(screen("system_login_welcome")));
    EXPECT_EQ(client_->quit(), 0) << client_->output().toStdString();
    EXPECT_EQ(homeFolder().halfWritten(), QStringList());
}

}  // namespace
