#pragma once

#include <QString>

#include <functional>

// What the card commands ask of the library's user interface while they wait
// for the key: the confirmation view and the display-flip switch. The
// interface installs the hooks (each hops to the main thread and waits);
// unset hooks do nothing.
class QWVSignUi {
public:
    struct Hooks {
        std::function<void(const QString& on)> restoreSignSwitch;  // "1" or "0"
        std::function<void()> signSwitchEnable;
        std::function<void()> callShowSignView;
        std::function<void()> callHideSignView;
    };

    static void setHooks(Hooks hooks);
    static void restoreSignSwitch(bool on);
    static void signSwitchEnable();
    static void callShowSignView();
    static void callHideSignView();
};
