#pragma once

#include "QMXLibrary/View/QMXTabBar.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/ViewController.h"

#include <concepts>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

// Declares no operation; the container only stores it.
class QMXTabBarControllerDelegate {
public:
    virtual ~QMXTabBarControllerDelegate() = default;
    kit::core::WeakPtr<QMXTabBarControllerDelegate> tabBarControllerDelegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    kit::core::WeakPtrFactory<QMXTabBarControllerDelegate> weakFactory_{this};
};

// Shows one child at a time above its own tab bar, pinned to the bottom.
// The children are held, not registered as child controllers; the shown one
// hears the container's appearances. Made through create(), which runs the
// `setup` hook (and so `initTabBar`) once.
class QMXTabBarViewController : public kit::ui::ViewController, public QMXTabBarDelegate {
public:
    static constexpr std::size_t kNoSelection = std::numeric_limits<std::size_t>::max();
    static constexpr double kDefaultBarHeight = 49;

    template <class T, class... Args>
        requires std::derived_from<T, QMXTabBarViewController>
    static std::unique_ptr<T> create(Args&&... args)
    {
        auto container = std::make_unique<T>(std::forward<Args>(args)...);
        container->runSetup();
        return container;
    }

    QMXTabBarViewController();
    explicit QMXTabBarViewController(std::vector<std::unique_ptr<kit::ui::ViewController>> children);
    ~QMXTabBarViewController() override;
    QString className() const override { return QStringLiteral("QMXTabBarViewController"); }
    kit::core::WeakPtr<QMXTabBarViewController> weakTabBarController() { return weakFactory_.getWeakPtr(); }

    // --- hooks ---
    virtual void setup();
    virtual void initTabBar();
    using QMXTabBarDelegate::qmxTabBar;
    // The bar's selection by position (-1: an item not in the bar).
    void qmxTabBar(QMXTabBar& bar, long index) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    kit::ui::ViewController* frontChildViewController() const override { return selectedViewController(); }

    std::vector<kit::ui::ViewController*> viewControllers() const;
    void setViewControllers(std::vector<std::unique_ptr<kit::ui::ViewController>> children);
    kit::ui::ViewController* selectedViewController() const;
    std::size_t selectedIndex() const { return selectedIndex_; }
    // An index beyond the children or the bar's items is ignored.
    void setSelectedIndex(std::size_t index);

    QMXTabBar* tabBar() const { return static_cast<QMXTabBar*>(tabBar_.get()); }
    void setTabBar(std::unique_ptr<QMXTabBar> bar);
    double tabBarHeight() const { return tabBarHeight_; }
    void setTabBarHeight(double h) { tabBarHeight_ = h; }
    double bottomHeight() const { return bottomHeight_; }
    void setBottomHeight(double h) { bottomHeight_ = h; }
    kit::ui::View* contentView() const { return contentView_.get(); }
    bool autoSelectedViewController() const { return autoSelect_; }
    void setAutoSelectedViewController(bool a) { autoSelect_ = a; }
    QMXTabBarControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(QMXTabBarControllerDelegate* d);

private:
    void runSetup();
    void placeChild(kit::ui::ViewController& child);

    std::vector<std::unique_ptr<kit::ui::ViewController>> children_;
    std::size_t selectedIndex_ = kNoSelection;
    std::unique_ptr<QMXTabBar> ownedBar_;
    kit::core::WeakPtr<kit::ui::View> tabBar_;
    double tabBarHeight_ = kDefaultBarHeight;
    double bottomHeight_ = kDefaultBarHeight;
    kit::core::WeakPtr<kit::ui::View> contentView_;
    bool autoSelect_ = true;
    bool isDefalut_ = true;
    bool setupDone_ = false;
    kit::core::WeakPtr<QMXTabBarControllerDelegate> delegate_;
    kit::core::WeakPtrFactory<QMXTabBarViewController> weakFactory_{this};
};
