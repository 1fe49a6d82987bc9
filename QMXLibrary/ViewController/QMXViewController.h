#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/Image.h"
#include "kit/ui/ViewController.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QMXNavBar;
class QMXNavItem;
class QMXTabBarViewController;
class VYKWaitView;

// "com.lumbra.device.shake": posted with the screen when a shake ends on it.
extern const QString QMXNotificationDeviceShake;

// The library's base screen: the platform bar is hidden and the library's
// own bar shows at the top, with a back item while the screen is pushed.
// Made through create(), which runs the `setup` hook once, as every
// initialiser does.
class QMXViewController : public kit::ui::ViewController {
public:
    template <class T, class... Args>
        requires std::derived_from<T, QMXViewController>
    static std::unique_ptr<T> create(Args&&... args)
    {
        auto screen = std::make_unique<T>(std::forward<Args>(args)...);
        screen->runSetup();
        return screen;
    }

    QMXViewController();
    ~QMXViewController() override;
    QString className() const override { return QStringLiteral("QMXViewController"); }
    kit::core::WeakPtr<QMXViewController> weakScreen() { return weakFactory_.getWeakPtr(); }

    // --- hooks (call the base first) ---
    virtual void setup();
    virtual void initNavBar();
    virtual void showBackBarButton();
    virtual void backToPrev();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void motionBegan(kit::ui::MotionType m) override;
    void motionEnded(kit::ui::MotionType m) override;
    void motionCancelled(kit::ui::MotionType m) override;

    // --- properties ---
    const QVariant& userinfo() const { return userinfo_; }
    void setUserinfo(const QVariant& v) { userinfo_ = v; }
    bool winShake() const { return winShake_; }
    void setWinShake(bool s) { winShake_ = s; }
    bool hideNavBar() const { return hideNavBar_; }
    void setHideNavBar(bool h) { hideNavBar_ = h; }
    bool navShowBack() const { return navShowBack_; }
    void setNavShowBack(bool s) { navShowBack_ = s; }
    double navHeight() const { return navHeight_; }
    void setNavHeight(double h) { navHeight_ = h; }
    // Made on first use; the screen's view holds it once initNavBar ran.
    QMXNavBar* navBar();
    const std::shared_ptr<QMXNavItem>& topItem() const { return topItem_; }
    void setTopItem(std::shared_ptr<QMXNavItem> item);
    const kit::ui::Image& navLogoImg() const { return navLogoImg_; }
    void setNavLogoImg(const kit::ui::Image& img) { navLogoImg_ = img; }
    const QString& navTitle() const { return navTitle_; }
    void setNavTitle(const QString& t) { navTitle_ = t; }
    void setNavBarBg(const kit::ui::Image& img);
    // Not owned: set by the container's owner.
    QMXTabBarViewController* tabBarController() const { return tabBarController_.get(); }
    void setTabBarController(QMXTabBarViewController* c);

    // --- the per-screen wait view ---
    // Shows the screen's loading panel (made on first use over the screen's
    // view, "加载中..." at first); a text becomes its loading text, none
    // keeps the one shown last.
    void showActivity(const std::optional<QString>& text = std::nullopt);
    // Hides the panel when it lies inside the screen's view.
    void hideActivity();
    // Not owned: the screen's view tree holds it.
    VYKWaitView* waitView() const { return waitView_.get(); }

protected:
    bool setupDone() const { return setupRuns_ > 0; }

private:
    void runSetup();

    QVariant userinfo_;
    bool winShake_ = false;
    bool hideNavBar_ = false;
    bool navShowBack_ = true;
    double navHeight_ = 64;
    std::unique_ptr<QMXNavBar> ownedBar_;
    kit::core::WeakPtr<kit::ui::View> bar_;
    std::shared_ptr<QMXNavItem> topItem_;
    kit::ui::Image navLogoImg_;
    QString navTitle_;
    kit::core::WeakPtr<QMXTabBarViewController> tabBarController_;
    kit::core::WeakPtr<VYKWaitView> waitView_;
    int setupRuns_ = 0;
    kit::core::WeakPtrFactory<QMXViewController> weakFactory_{this};
};
