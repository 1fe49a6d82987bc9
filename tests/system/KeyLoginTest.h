#pragma once

#include "tests/system/KeysimProgram.h"
#include "tests/system/SystemTest.h"

#include <memory>

// The client program on keysim's PCM streams with the bank trusting the
// key's CA, and the customer's steps of a login on it.
class KeyLoginTest : public SystemTest {
protected:
    static constexpr const char* WelcomePage = "page/tolv/welcome.html";

    void SetUp() override { startWithKey(); }
    // The key, the bank with its CA (and `bankArguments`), the client on the
    // key's streams in its four tabs.
    void startWithKey(const QStringList& bankArguments = {});

    static QString pin();

    // The login panel slides in and the key's certificate fills its numbers
    // (customer C0012345, user U0001 of the key's subject).
    void expectPanelFilled();
    // As a user: a menu that needs a signed-in user brings up the panel.
    void openLoginPanel();
    // The sign-in button, then the key's PIN dialog.
    void startSignIn();
    // The PIN key by key on the shuffled pad (the pad's buttons are titled
    // with their digits, wherever they sit this time).
    void typePin();
    void signIn();
    // signIn, then until the key has verified the PIN: it works on the
    // signature now.
    void signInUntilThePinIsVerified();
    // The `n`th login taken by the bank, then its welcome page on the bank tab.
    void expectWelcome(int n = 1);
    // Until the bank page on top shows `text`.
    bool shows(const QString& text);
    // A command raised on the bank page shown, as the page's own script does.
    bool raise(const QString& code, const QString& argument);

    std::unique_ptr<KeysimProgram> key_;
};
