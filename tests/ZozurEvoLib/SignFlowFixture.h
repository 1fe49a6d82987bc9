#pragma once

#include "ZozurEvoLib/MyAlertView.h"
#include "tests/ZozurEvoLib/ApiFixture.h"
#include "ZozurEvoLib/QWVExceptionHandler.h"
#include "ZozurEvoLib/QWVKeyTransport.h"
#include "ZozurEvoLib/QWVLibraryState.h"
#include "ZozurEvoLib/QWVdoSignViewController.h"
#include "ZozurEvoLib/SafeKeyBaord/QWVPasswordTextField.h"
#include "ZozurEvoLib/SafeKeyBaord/QWVSafeKeyboard.h"
#include "ZozurEvoLib/ZozurEvoLib.h"
#include "kit/core/AlertPresenter.h"
#include "kit/core/Paths.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Switch.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "tests/support/Screens.h"
#include "tests/tools/keysim/TestKeys.h"
#include "tools/keysim/Card.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

// The root view tells the test when the flow puts its dialog or the
// confirmation box on the screen.
class WatchedView final : public kit::ui::View {
public:
    std::function<void(kit::ui::View*)> added;
    void didAddSubview(kit::ui::View* v) override
    {
        if (added)
            added(v);
    }
};

class WatchedController final : public kit::ui::ViewController {
public:
    WatchedView* watched = nullptr;
    void loadView() override
    {
        auto v = std::make_unique<WatchedView>();
        v->setFrame(QRectF(0, 0, 320, 568));
        v->setBackgroundColor(Qt::white);
        watched = v.get();
        setView(std::move(v));
    }
};

inline QWVdoSignViewController* runningFlow()
{
    return dynamic_cast<QWVdoSignViewController*>(QWV_SignController.load());
}

// The signing flow on a window, through the API against the simulated key
// behind Key.
template <class Key>
class SignFlowOn : public ApiOn<Key> {
protected:
    kit::ui::Window window_;
    WatchedController* root_ = nullptr;
    // What the user does once the dialog is up; empty: nothing (the test ends the flow some other way).
    std::function<void(QWVdoSignViewController&)> user_;
    // What the user does on the confirmation box.
    std::function<void()> onConfirmBox_;
    int dialogs_ = 0;
    int confirms_ = 0;
    bool screens_ = false;

    SignFlowOn()
    {
        kit::ui::Application::shared().resetForTesting();
        auto root = std::make_unique<WatchedController>();
        root_ = root.get();
        window_.setRootViewController(std::move(root));
        window_.makeKeyAndVisible();
        root_->watched->added = [this](kit::ui::View* v) {
            if (dynamic_cast<MyAlertView*>(v)) {
                ++confirms_;
                if (onConfirmBox_)
                    onConfirmBox_();
                if (screens_) {
                    EXPECT_TRUE(qmxtest::Screens::write(window_, "zozur_sign_confirm"));
                }
                return;
            }
            ++dialogs_;
            // After the dialog is built: the user acts from the main loop.
            kit::core::RunLoop::main().post([this] {
                if (auto* flow = runningFlow(); flow && user_)
                    user_(*flow);
            });
        };
        QWVdoSignViewController::registerAsSignFlow();
        QWVErrorCode = 0;
        QWV_gPINRetrys = 0;
        QWVSignSwitchIsOn = 0;
    }

    ~SignFlowOn() override
    {
        kit::ui::Application::shared().resetForTesting();
        kit::core::AlertPresenter::setShared(nullptr);
    }

    // Types on the shuffled numbers pad, key by key.
    static void type(QWVdoSignViewController& flow, const QByteArray& pin)
    {
        for (char c : pin) {
            kit::ui::Button* key = flow.keyboard()->keyTitled(QString(QLatin1Char(c)));
            ASSERT_NE(key, nullptr) << c;
            key->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
        }
    }

    void typeAndConfirm(const QByteArray& pin)
    {
        user_ = [pin](QWVdoSignViewController& flow) {
            type(flow, pin);
            flow.okButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
        };
    }
};
