#pragma once

#include "QMXLibrary/ViewController/QMXTabBarViewController.h"

#include <array>

class QMXNavigationController;

// The four-tab root under the side-bar container: favourites, bank menus,
// life-assistant menus and the more screen, each a stack of its own. Any
// tap on a tab, the current one included, returns that tab to its root.
class QMXRootTabBarViewController : public QMXTabBarViewController {
public:
    static constexpr std::size_t kTabCount = 4;

    QString className() const override { return QStringLiteral("QMXRootTabBarViewController"); }

    void initTabBar() override;
    void viewDidLoad() override;
    using QMXTabBarViewController::qmxTabBar;
    void qmxTabBar(QMXTabBar& bar, long index) override;
    // Selects a tab from code, as a tap on it would.
    void qmxTabbarDidSelectIndex(long index);

    long lastSelIndex() const { return lastSelIndex_; }
    // The stack of tab `index` (0 to 3); nullptr before the view loads.
    QMXNavigationController* nav(std::size_t index) const;

private:
    void initViewControllers();

    std::array<kit::core::WeakPtr<kit::ui::ViewController>, kTabCount> navs_;
    long lastSelIndex_ = 0;
};
