/*
 * Brings up the signing key, the bank and the client in that order, then plays the customer's
 * login on them. The order matters because the key's start yields the CA file the bank is given
 * and the settings the client is given. The steps then build on each other: panel, sign-in button,
 * PIN, confirmation, welcome page. Each waits for a text, a page, a trace line or a bank request
 * before the next one acts.
 */
#include "tests/system/KeyLoginTest.h"

#include "kit/core/Settings.h"

void KeyLoginTest::startWithKey(const QStringList& bankArguments)
{
    key_ = std::make_unique<KeysimProgram>(path("key"));
    ASSERT_TRUE(key_->start()) << key_->trace().toStdString();
    // The bank takes signatures of the keys this CA issued.
    startBank(QStringList{"--signer-ca", key_->caFile()} + bankArguments);
    // A fatal assertion inside startBank returns from that function only, so without this check
    // the client would be started against a bank that is not up.
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(startClient(key_->clientSettings(), {"--key-to", key_->toKey(), "--key-from", key_->fromKey()}));
    ASSERT_TRUE(client_->waitForTexts(kTabs + QStringList{"账户查询"}));
}

QString KeyLoginTest::pin() { return kit::core::Settings::shared().string("keysim.pin"); }

void KeyLoginTest::expectPanelFilled()
{
    ASSERT_TRUE(client_->waitForScreen("QMXLoginViewController")) << client_->screens().join(' ').toStdString();
    ASSERT_TRUE(client_->waitForTexts({"C0012345", "U0001"}, 60))
        << client_->texts().join(' ').toStdString() << "\n"
        << key_->trace().right(2000).toStdString();
}

void KeyLoginTest::openLoginPanel()
{
    ASSERT_TRUE(client_->tap("账户查询"));
    expectPanelFilled();
}

void KeyLoginTest::startSignIn()
{
    ASSERT_TRUE(client_->tap("登录"));
    ASSERT_TRUE(client_->waitForText("请输入UKey密码", 60)) << client_->texts().join(' ').toStdString();
}

void KeyLoginTest::typePin()
{
    // Grows with the digits: after the third key the wait is for "***", so a key that did not
    // register stops the test at that digit.
    QString masked;
    for (const QChar c : pin()) {
        ASSERT_TRUE(client_->tap(QString(c))) << "no pad key " << QString(c).toStdString();
        // Each key shows one more star before the next goes in.
        masked += '*';
        ASSERT_TRUE(client_->waitForText(masked, 10)) << client_->texts().join(' ').toStdString();
    }
}

void KeyLoginTest::signIn()
{
    startSignIn();
    typePin();
    ASSERT_TRUE(client_->tap("确定"));
}

void KeyLoginTest::signInUntilThePinIsVerified()
{
    signIn();
    // The trace is the key's own log, so this wait ends on what the key did and not on what the
    // client shows.
    ASSERT_TRUE(client_->waitUntil([&] { return key_->trace().contains("pin: verified"); }, 60))
        << key_->trace().right(2000).toStdString();
}

void KeyLoginTest::expectWelcome(int n)
{
    // Only records whose signature the bank verified against the key's
    // CA are answered with a session and lead to the welcome page.
    ASSERT_TRUE(client_->waitUntil([&] { return bank_->services().count(WelcomePage) == n; }, 90))
        << bank_->services().join(' ').toStdString();
    // Both counts run over the whole test, so a second login passes 2. A login request sent twice
    // would make this differ from `n`.
    EXPECT_EQ(bank_->services().count("login.do"), n);
    ASSERT_TRUE(client_->settle());
    ASSERT_TRUE(client_->waitForPage(WelcomePage, 30))
        << client_->texts().join(' ').toStdString() << "\n"
        << key_->trace().right(2000).toStdString() << "\n"
        << client_->output().right(3000).toStdString();
    EXPECT_TRUE(shows("欢迎 welcome"));
}

bool KeyLoginTest::shows(const QString& text)
{
    // An evaluation that yields no answer, as a page still loading may, counts as not shown and is
    // asked again until the 30 s are over.
    return client_->waitUntil(
        [&] {
            return client_->command("eval document.body.innerText.indexOf('" + text + "') >= 0").value("result").toString() ==
                   "true";
        },
        30);
}

bool KeyLoginTest::raise(const QString& code, const QString& argument)
{
    // Backslashes are doubled before quotes are escaped. a'b becomes a\'b; in the other order the
    // added backslash would itself be doubled, and the quote would end the script's string early.
    const QString quoted = QString(argument).replace('\\', "\\\\").replace('\'', "\\'");
    return client_->command("eval raiseWebkitEvent('" + code + "', '" + quoted + "', false)").value("ok").toBool();
}
