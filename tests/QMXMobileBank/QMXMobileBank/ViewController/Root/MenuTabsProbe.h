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
    kit::ui::ViewController* top(std::size_t tab) const { return tabs()->nav(tab)->topViewController(); }
    std::size_t depth(std::size_t tab) const { return tabs()->nav(tab)->viewControllers().size(); }
};

}  // namespace qmxtest
