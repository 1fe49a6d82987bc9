// The login as the customer does it on the client program: the key is the
// keysim program on the PCM streams, the panel is opened from a menu that
// needs a signed-in user, the PIN goes in on the shuffled pad, the key
// confirms by itself, the bank program checks the signature against the
// key's CA and the welcome page opens.
#include "tests/system/KeyLoginTest.h"

namespace {

using LoginRoadTest = KeyLoginTest;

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
    // Out of the jack while the key works on the signature.
    signInUntilThePinIsVerified();
    ASSERT_TRUE(client_->command("key unplug").value("ok").toBool());
    // The key library's alert for a key gone from the jack, no login.
    const QString shown = QStringLiteral("请检查音频KEY是否正常链接");
    ASSERT_TRUE(client_->waitUntil(
        [&] {
            const QStringList texts = client_->texts();
            return texts.contains("温馨提示") && texts.contains(shown);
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
