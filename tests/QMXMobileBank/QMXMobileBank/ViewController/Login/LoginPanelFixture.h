#pragma once

#include "kit/test/ManualClockScope.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/ui/Window.h"
#include "tests/tools/testbank/ScriptedBank.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

class QMXLoginViewController;
class QMXRootViewController;

// Where the login panel's suites start: the manual clock, settings, a fresh
// home with empty user defaults, the host's fonts, the client pointed at the
// scripted bank, the application and the bank's globals reset. build() puts
// the panel as the root container's side bar on a key window of the
// profile's screen and records alerts from then on.
class LoginPanelFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // inNavigation: the container is the root of a navigation stack, as
    // screens pushed over the whole shell need.
    void build(bool inNavigation = false);
    kit::test::RecordingAlertPresenter& alerts() { return alerts_->alerts(); }

    kit::test::ManualClockScope clock_;
    kit::test::SettingsScope settings_;
    QTemporaryDir home_;
    qmxtest::ScriptedBank bank_;
    std::unique_ptr<kit::ui::Window> window_;  // made in build(), on the profile's screen
    // After the window is key: a key window installs its own presenter.
    std::optional<kit::test::RecordingAlertScope> alerts_;
    QMXRootViewController* root_ = nullptr;
    QMXLoginViewController* panel_ = nullptr;
};
