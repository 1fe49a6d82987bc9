#pragma once

#include <QPointF>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace kit::ui {
class Button;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class View;
}  // namespace kit::ui
class VYKHitTestView;

// What the branch and the merchant searches build alike: the list under the
// bar with its pull views, the header of three filter buttons that stays on
// top of the list, the hit-test view, and the end of a load.
class QMXSearchListParts {
public:
    static constexpr double kHeadHeight = 44;

    // The table from the bar's bottom edge down, added to `root`.
    static kit::ui::TableView* addTable(kit::ui::View& root, double top, kit::ui::TableViewDataSource* source,
                                        kit::ui::TableViewDelegate* delegate);
    // Pull-down refresh and pull-up load-more with the searches' texts.
    static void installPullViews(kit::ui::TableView& table, std::function<void()> refresh,
                                 std::function<void()> loadMore);
    // The three buttons (titles left to right) in a header stuck to the top
    // of the table; each tap runs its action. The header is the table's.
    struct Head {
        kit::ui::View* view = nullptr;
        std::array<kit::ui::Button*, 3> buttons{};
    };
    static Head addHead(kit::ui::TableView& table, const std::array<QString, 3>& titles);
    // The hit-test view laid last over the screen's view.
    static VYKHitTestView* addHitTestView(kit::ui::View& screen,
                                          std::function<void(VYKHitTestView&, const QPointF&)> touched);
    // The wait view goes, the pull state that was loading ends, the rows show.
    static void endLoading(kit::ui::TableView& table, bool loadMore);
};
