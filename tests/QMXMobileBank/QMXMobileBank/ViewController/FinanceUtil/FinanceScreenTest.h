/*
 * Builds a 320 by 568 window with a navigation stack on a plain root screen, and resets the shared
 * bank data before and after each test. A test calls push, which hands the screen to the stack and
 * settles it, then reads the bank's requests, the recorded alerts or waitView. The client is
 * configured and the wait hooks are set before any screen exists, so a request sent while loading
 * is already caught.
 */
#pragma once

// The finance tools' screens in a window over the test bank, answering in
// process on the manual clock; the root wait view and the alerts recorded.
#include "tests/kit/ui/UiFixture.h"
#include "tests/tools/testbank/ScriptedBank.h"

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXLibrary/ViewController/QMXViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kit/core/Paths.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/ui/Window.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class FinanceScreenTest : public UiTest {
protected:
    kit::test::SettingsScope settings;
    QTemporaryDir home;
    qmxtest::ScriptedBank scripted;
    // After the window: showing it installs its own presenter.
    std::optional<kit::test::RecordingAlertScope> recording;
    kit::ui::Window window{QRectF(0, 0, 320, 568)};
    // Not owned: the window's root holds the stack, so this pointer is good as long as that root
    // stays.
    QMXNavigationController* nav = nullptr;
    std::vector<std::string> waitView;

    FinanceScreenTest()
    {
        kit::core::Paths::setHome(home.path());
        QMXMBankGlobal::sharedData().reset();
        scripted.configureClient();
        scripted.reset();
        QMXHTTPRequest::setRootWaitViewHooks([this] { waitView.push_back("show"); },
                                             [this] { waitView.push_back("hide"); });
        auto stack = std::make_unique<QMXNavigationController>(QMXViewController::create<QMXViewController>());
        nav = stack.get();
        window.setRootViewController(std::move(stack));
        window.makeKeyAndVisible();
        recording.emplace();
    }
    ~FinanceScreenTest() override
    {
        // The hooks capture this and write to waitView, so they are removed before the members are
        // destroyed.
        QMXHTTPRequest::setRootWaitViewHooks(nullptr, nullptr);
        QMXMBankGlobal::sharedData().reset();
    }

    testbank::TestBank& bank() { return scripted.bank(); }

    // Pushes the screen and lets its exchanges end.
    template <class T>
    T* push(std::unique_ptr<T> screen)
    {
        T* shown = screen.get();
        nav->pushViewController(std::move(screen), false);
        settle();
        return shown;
    }
    void settle()
    {
        // Replies come first, then a second of clock time for what they started, then layout, so
        // frames read afterwards match the new content.
        scripted.settle();
        advance(1);
        window.layoutIfNeededTree();
    }
    QStringList messages()
    {
        QStringList out;
        for (const auto& a : recording->alerts().shown())
            out << a.alert.title + QStringLiteral("|") + a.alert.message;
        return out;
    }
};
