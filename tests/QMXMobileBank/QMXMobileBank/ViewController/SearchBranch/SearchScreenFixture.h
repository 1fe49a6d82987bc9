/*
 * Builds the harness that search screen tests run on: a window, a navigation stack with a plain
 * root, a scripted bank and a temporary home directory. The constructor isolates settings and
 * shared state before it builds any UI, and a test then calls open() to push its screen. From
 * there a test usually presses a button, moves the wheels with turn() and ends with confirm(),
 * which settles the bank, the clock and the layout. The raw nav and screen pointers only observe
 * objects that the window's controller tree owns.
 */
#pragma once

#include "tests/kit/ui/UiFixture.h"
#include "tests/tools/testbank/ScriptedBank.h"

#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/Model/VYKBranchAreaRequestModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXPickerSelectedView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/Model/VYKShopAreaRequestModel.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/VYKLocationModel.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/PositionSourceScope.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/ScriptedGeocoderScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

#include <QTemporaryDir>

#include <optional>

// A search screen on a navigation stack in a window, against the scripted
// bank, with scripted positions and lookups and fresh shared models.
template <class Screen>
class SearchScreenFixture : public UiTest {
protected:
    kit::test::SettingsScope settings;
    kit::test::PositionSourceScope positions;
    kit::test::ScriptedGeocoderScope geocoder;
    qmxtest::ScriptedBank scripted;
    QTemporaryDir home;
    // Read in the member initialiser, before the constructor body replaces the home, so the
    // destructor can put the old path back.
    QString previousHome = kit::core::Paths::home();
    kit::ui::Window window{QRectF(0, 0, 320, 568)};
    QMXNavigationController* nav = nullptr;
    std::optional<kit::test::RecordingAlertScope> alerts;
    Screen* screen = nullptr;

    SearchScreenFixture()
    {
        kit::host::QtTextMetrics::install();
        kit::core::Paths::setHome(home.path());
        kit::core::UserDefaults::resetStandard();
        resetModels();
        scripted.configureClient();
        scripted.reset();
        auto stack = std::make_unique<QMXNavigationController>(QMXViewController::create<QMXBaseViewController>());
        // Taken before the move below, which leaves stack empty.
        nav = stack.get();
        window.setRootViewController(std::move(stack));
        window.makeKeyAndVisible();
        alerts.emplace();
        advance(1);
    }
    ~SearchScreenFixture() override
    {
        // Drops the screens first, while the models, defaults and temporary home they may use are
        // still in place.
        window.setRootViewController(nullptr);
        resetModels();
        kit::core::UserDefaults::resetStandard();
        kit::core::Paths::setHome(previousHome);
    }
    static void resetModels()
    {
        VYKBranchAreaRequestModel::resetSharedModelForTesting();
        VYKShopAreaRequestModel::resetSharedModelForTesting();
        VYKLocationModel::resetSharedModelForTesting();
        QMXMBankGlobal::sharedData().reset();
    }
    void open()
    {
        auto made = QMXViewController::create<Screen>();
        screen = made.get();
        nav->pushViewController(std::move(made), false);
        settle();
    }
    void settle()
    {
        // A failed ASSERT leaves only settle() itself; the calling test goes on with a recorded
        // failure.
        ASSERT_TRUE(scripted.settle());
        advance(1);
        window.layoutIfNeededTree();
    }
    int rows() { return screen->tableView()->numberOfRows(0); }
    QMXPickerSelectedView& sheet() { return *screen->selecedView(); }
    // Turns a wheel as the user does.
    void turn(int wheel, int row)
    {
        // Moves the wheel and then calls the delegate method by hand. Note the argument order:
        // turn() takes the wheel first, the picker takes the row first.
        sheet().pickerView()->selectRow(row, wheel);
        sheet().didSelectRow(*sheet().pickerView(), row, wheel);
    }
    void confirm()
    {
        sheet().submitButtonPressed();
        settle();
    }
};
