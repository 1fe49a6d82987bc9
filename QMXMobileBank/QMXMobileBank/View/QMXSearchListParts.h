#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"

#include <QColor>
#include <QPointF>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kit::ui {
class Label;
class TableViewDataSource;
class TableViewDelegate;
class View;
}  // namespace kit::ui
class VYKHitTestView;

// The views the branch and the merchant searches build alike: the list under
// the bar, the header of three filter buttons that stays on top of the list,
// the hit-test view, the cells' labels.
class QMXSearchListParts {
public:
    static constexpr double kHeadHeight = 44;

    // The table from the bar's bottom edge down, added to `root`.
    static kit::ui::TableView* addTable(kit::ui::View& root, double top, kit::ui::TableViewDataSource* source,
                                        kit::ui::TableViewDelegate* delegate);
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
    static kit::ui::Label* addLabel(kit::ui::View& parent, double size, const QColor& color, bool bold = false);

    // The header's buttons open the screen's filters 0, 1 and 2; the
    // screen keeps the taps' handles.
    template <class Screen>
    static Head addHead(kit::ui::TableView& table, const std::array<QString, 3>& titles,
                        kit::core::WeakPtr<Screen> screen, std::vector<kit::core::Subscription>& taps)
    {
        Head head = addHead(table, titles);
        for (int i = 0; i < 3; ++i)
            taps.push_back(head.buttons[static_cast<std::size_t>(i)]->addTarget(
                kit::ui::ControlEvent::TouchUpInside, [screen, i](kit::ui::Control&) {
                    if (auto* s = screen.get())
                        s->showSelectedViewWithIndex(i);
                }));
        return head;
    }
    // A reused cell of that kind, else a new one.
    template <class Cell>
    static std::unique_ptr<Cell> dequeue(kit::ui::TableView& table)
    {
        std::unique_ptr<kit::ui::TableViewCell> reused = table.dequeueReusableCell(QString::fromLatin1(Cell::kIdentifier));
        std::unique_ptr<Cell> cell(dynamic_cast<Cell*>(reused.get()));
        if (cell)
            reused.release();
        else
            cell = std::make_unique<Cell>();
        return cell;
    }
};
