#pragma once

// Reads the client's tabs the way the menu suites look at them: the tab
// screens under the root controller and the cells of their grids.
#include "QMXLibrary/View/QMXScrollGridItem.h"
#include "QMXLibrary/View/QMXScrollGridItemView.h"
#include "QMXLibrary/View/QMXScrollGridView.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXGridMenuViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootTabBarViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootViewController.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Window.h"

#include <QStringList>

#include <vector>

namespace qmxtest {

class MenuTabsProbe {
public:
    QMXRootViewController* root = nullptr;

    QMXRootTabBarViewController* tabs() const
    {
        return static_cast<QMXRootTabBarViewController*>(root->contentViewController());
    }
    QMXGridMenuViewController* grid(std::size_t tab) const
    {
        return static_cast<QMXGridMenuViewController*>(tabs()->nav(tab)->viewControllers().front());
    }
    // The cells as the grid's next layout pass leaves them.
    std::vector<QMXScrollGridItemView*> cells(std::size_t tab) const
    {
        QMXScrollGridView* g = grid(tab)->gridView();
        g->layoutIfNeeded();
        return g->arrayOfItemViews().value_or(std::vector<QMXScrollGridItemView*>());
    }
    QStringList titles(std::size_t tab) const
    {
        QStringList out;
        for (QMXScrollGridItemView* c : cells(tab))
            out << c->item()->title();
        return out;
    }
    QMXScrollGridItemView* cell(std::size_t tab, const char* title) const
    {
        for (QMXScrollGridItemView* c : cells(tab)) {
            if (c->item()->title() == QString::fromUtf8(title))
                return c;
        }
        return nullptr;
    }
    // Selects the tab as a tap on it would and lays the window out.
    void showTab(kit::ui::Window& window, std::size_t tab) const
    {
        tabs()->qmxTabbarDidSelectIndex(static_cast<long>(tab));
        window.layoutIfNeededTree();
    }
    // Shows the tab and taps the cell's icon; false when there is no such cell.
    bool tapCell(kit::ui::Window& window, std::size_t tab, const char* title) const
    {
        showTab(window, tab);
        QMXScrollGridItemView* c = cell(tab, title);
        if (!c)
            return false;
        c->layoutIfNeeded();
        window.layoutIfNeededTree();
        kit::test::TouchDriver(window).tap(*c->button());
        return true;
    }
    kit::ui::ViewController* top(std::size_t tab) const { return tabs()->nav(tab)->topViewController(); }
    std::size_t depth(std::size_t tab) const { return tabs()->nav(tab)->viewControllers().size(); }
};

}  // namespace qmxtest
