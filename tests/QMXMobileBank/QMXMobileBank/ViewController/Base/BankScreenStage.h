#pragma once

#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Base/FakeBankPage.h"

#include "kit/test/FakeWebEngine.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/ui/Window.h"

#include <memory>
#include <optional>
#include <vector>

class QMXBankWebViewController;
class QMXNavigationController;

namespace kit::ui {
class ViewController;
}

// Where a bank screen runs in unit tests: every web view made meanwhile gets
// the scripted page engine, answered by one FakeBankPage; a key window of the
// phone's screen with a navigation stack over a base screen; the alerts
// recorded once the window is key (a key window installs its own presenter).
// The web cache and its crypt redirect stay off, so no files are touched.
// The stage never moves the clock: the test does, as its screens need.
class BankScreenStage {
public:
    BankScreenStage();
    ~BankScreenStage();
    BankScreenStage(const BankScreenStage&) = delete;
    BankScreenStage& operator=(const BankScreenStage&) = delete;

    // The stack over a base screen as the window's root.
    QMXNavigationController& show();
    // `root` as the window's root, holding `stack` somewhere inside (the
    // side-bar shell); screens are pushed on `stack`.
    QMXNavigationController& show(std::unique_ptr<kit::ui::ViewController> root, QMXNavigationController& stack);
    // Pushes the screen on the stack shown; the stage keeps no ownership.
    QMXBankWebViewController* push(std::unique_ptr<QMXBankWebViewController> screen, bool animated);

    // Stops recording alerts, drops the window's screens, takes the page
    // engine away and resets the bank's globals; again does nothing. For
    // fixtures whose own tear-down must follow the screens' end.
    void close();

    FakeBankPage& page() { return page_; }
    kit::ui::Window& window() { return window_; }
    QMXNavigationController& nav();
    kit::test::RecordingAlertPresenter& alerts();
    // The engines made so far, oldest first; each lives as long as its web view.
    const std::vector<kit::test::FakeWebEngine*>& engines() const { return engines_; }
    // The newest engine.
    kit::test::FakeWebEngine& engine() const;

private:
    FakeBankPage page_;
    std::vector<kit::test::FakeWebEngine*> engines_;
    kit::ui::Window window_;
    QMXNavigationController* nav_ = nullptr;
    std::optional<kit::test::RecordingAlertScope> alerts_;
    bool closed_ = false;
};
