#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"
#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"

namespace kit::ui {
class Control;
class EmitterView;
}  // namespace kit::ui

// The window's root: the side-bar container with the login panel as the
// right side bar and the four-tab bar as the content, moved by style 1.
// Building it switches the library's log off and seeds the server choice
// before any tab screen can send a request.
class QMXRootViewController : public DrovaneController {
public:
    // `loginPanel` is the right side bar; the login panel without one.
    explicit QMXRootViewController(std::unique_ptr<kit::ui::ViewController> loginPanel = nullptr);
    ~QMXRootViewController() override;
    QString className() const override { return QStringLiteral("QMXRootViewController"); }

    static constexpr unsigned long kTransitionStyle = 1;

    // Fireworks rising from the bottom edge over the whole screen until it is
    // touched. Nothing in the client starts them.
    void fireStar();
    void removefireworksEmitter();
    // Present only while the fireworks run.
    kit::ui::EmitterView* fireworksEmitter() const;
    kit::ui::Control* ccontrol() const;

private:
    void creatControl();
    void playBgMusic();

    kit::core::WeakPtr<kit::ui::View> fireworksEmitter_;
    kit::core::WeakPtr<kit::ui::View> ccontrol_;
    kit::core::Subscription ccontrolTouch_;
};
