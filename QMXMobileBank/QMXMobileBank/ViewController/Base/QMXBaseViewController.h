#pragma once

#include "QMXLibrary/ViewController/QMXViewController.h"

#include <memory>

class DrovaneController;

// "popVC": posted when a login panel shown over a screen is taken away.
extern const QString QMXNotificationPopVC;

// The base of the application's screens: the bar gets the application's
// background, and the side bar's drag strip follows the depth of the
// screen's stack (shown at a tab's root, hidden one level up).
class QMXBaseViewController : public QMXViewController {
public:
    QMXBaseViewController();
    ~QMXBaseViewController() override;
    QString className() const override { return QStringLiteral("QMXBaseViewController"); }

    void initNavBar() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The root side-bar container reached from the key window, or nullptr.
    DrovaneController* sidebarController() const;
    void hidePanGesture();

    // --- a login panel over the screen ---
    virtual void showLoginViewWithAnimated(bool /*animated*/) {}
    virtual void loginSuccess();
    virtual void loginCancle();
    void dismissLoginView();
    kit::ui::ViewController* loginVC() const { return loginVC_.get(); }
    void setLoginVC(std::unique_ptr<kit::ui::ViewController> vc) { loginVC_ = std::move(vc); }
    kit::ui::ViewController* navLoginVC() const { return navLoginVC_.get(); }
    void setNavLoginVC(std::unique_ptr<kit::ui::ViewController> vc) { navLoginVC_ = std::move(vc); }

    // Portrait only.
    bool shouldAutorotate() const { return false; }

private:
    std::unique_ptr<kit::ui::ViewController> loginVC_;
    std::unique_ptr<kit::ui::ViewController> navLoginVC_;
};
