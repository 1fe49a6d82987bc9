#pragma once

#include <QString>

#include <string>

class MyAlertViewDelegate;

namespace kit::ui {
class ViewController;
}

// The language of the message table: "zh-Hans", "zh-Hant", or anything else
// (empty at start) for English. Main thread only; a host may set it.
extern QString QWVLanguageSeting;

// The key library's user-interface operations: wait boxes, the box that asks
// for the confirmation on the key, the message table and its boxes, and the
// main-thread hand-over that the card commands use while they wait for the
// key. Everything runs on the main thread.
class QWVPublicMethods {
public:
    // Text and place.
    static QString getPreferredLanguage();
    // Empty when the table has no such key.
    static QString getDictValueForKey(const QString& key);
    static QString changePINRetryMessage(int tries);
    static QString verifyPINRetryMessage(int tries);
    // The Documents folder, UTF-8.
    static std::string dataFilePath();
    static kit::ui::ViewController* getCurrentVC();

    // Wait indicators.
    static void show_inprogress(const QString& key);
    static void hide_inprogress();
    static void showInprogress(const QString& key);
    static void hideInprogress();
    static void showInprogress(const QString& text, MyAlertViewDelegate* delegate);
    static void hideInprogressSign();
    static void showSignWaitUI();
    static void dismissSignWaitUI();
    static void showPinWaitUI();
    static void dismissPinWaitUI();

    // Message boxes; a box already up keeps its first message.
    static void showMsg(const QString& key, MyAlertViewDelegate* delegate);
    static void hideMsg();
    static void showErrCode(const QString& text, MyAlertViewDelegate* delegate);
    static void hideErrAlert();
    static void showChangePINMsg(int tries, MyAlertViewDelegate* delegate);
    static void hideChangePINMsg();
    static void showVerifyPINMsg(int tries);
    static void hideVerifyPINMsg();

    // The display-flip switch: "1" turns it on, anything else off.
    static void restoreSignSwitch(const QString& on);
    static void signSwitchEnable();

    // Installs the card commands' hand-over to this class: each hook performs
    // its work on the main thread and waits. Call on the main thread.
    static void installSignUi();
};
