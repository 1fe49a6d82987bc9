#pragma once

#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class QMXNavigationController;

namespace kit::host {
class HostWindow;
}
namespace kit::ui {
class AlertView;
class View;
class ViewController;
}  // namespace kit::ui

namespace qmxtest {

// The client as a whole-system test runs it against the local bank: the
// application object, settings, home folder, defaults and shared data fresh
// for each test, the bank configured and reset, and a phone-sized window.
// A fixture member, declared after what its screens point at (delegates),
// so that the window empties first; close() ends it early where a suite has
// more to undo once the window has gone.
class E2eClient {
public:
    // Pages on Chromium for a whole suite (SetUpTestSuite / TearDownTestSuite),
    // the local bank's host the one whose certificates we judge.
    static void installChromium();
    static void removeChromium();

    enum class Display {
        Window,  // the window alone; alerts are the window's own
        Host,    // shown in an offscreen host window, alerts recorded
    };

    E2eClient();
    ~E2eClient();
    E2eClient(const E2eClient&) = delete;
    E2eClient& operator=(const E2eClient&) = delete;

    // The bank's pages straight as it serves them: no web-resource cache, no
    // enciphered redirect (the cache has its own suite).
    void servePagesPlain();
    // The wait view the client shows over a request.
    void showWaitViews();

    // The window's root, key and visible.
    void show(std::unique_ptr<kit::ui::ViewController> root, Display display);
    // A navigation stack over `top` as the window's root.
    QMXNavigationController* showStack(std::unique_ptr<kit::ui::ViewController> top, Display display);

    kit::ui::Window& window() { return window_; }
    kit::test::TouchDriver& touch() { return touch_; }
    QString home() const { return home_.path(); }
    // Only with Display::Host.
    kit::host::HostWindow& host();
    kit::test::RecordingAlertPresenter& alerts();

    // Turns the loop (real time, bounded) with the tree laid out as the host
    // would before each frame.
    bool waitFor(const std::function<bool()>& pred, double seconds = 15);
    // A touch on the view, the tree laid out first.
    void tap(const kit::ui::View& view);
    // The window's own alert or sheet on top, once it is there; none when
    // none came within `seconds`.
    kit::ui::AlertView* alert(double seconds = 5);
    // The alert on top answered with its `button`, and gone.
    void answer(const QString& button);
    // The top screen of `nav` once its push or pop has ended, when it is a T.
    template <class T>
    T* shown(kit::ui::NavigationController& nav)
    {
        EXPECT_TRUE(waitFor([&] { return !nav.isTransitioning() && dynamic_cast<T*>(nav.topViewController()); }));
        return dynamic_cast<T*>(nav.topViewController());
    }

    // The window emptied and the client's shared state put back.
    void close();

private:
    kit::test::SettingsScope settings_;
    QTemporaryDir home_;
    QString previousHome_;
    kit::ui::Window window_{QRectF(0, 0, 320, 568)};
    kit::test::TouchDriver touch_{window_};
    std::unique_ptr<kit::host::HostWindow> host_;
    std::optional<kit::test::RecordingAlertScope> alerts_;
    bool waitViews_ = false;
    bool closed_ = false;
};

}  // namespace qmxtest
