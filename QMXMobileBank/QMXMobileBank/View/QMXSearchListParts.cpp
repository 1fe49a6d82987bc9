/*
 * Builds views, sets them up and hands each one to its parent, giving the caller a plain pointer
 * that is good only while the parent keeps the view. A screen calls addTable before addHead,
 * because the header takes its width from the finished table. The four-argument addHead in the
 * header file builds on the one here and connects the buttons' taps.
 */
#include "QMXMobileBank/QMXMobileBank/View/QMXSearchListParts.h"

#include "QMXLibrary/Additions/UIScrollViewViscidity.h"
#include "QMXMobileBank/QMXMobileBank/View/VYKHitTestView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXRoundButton.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

TableView* QMXSearchListParts::addTable(View& root, double top, TableViewDataSource* source, TableViewDelegate* delegate)
{
    // Takes what is left below `top`: in a root 568 high, a top of 64 leaves a table of 504.
    auto table = std::make_unique<TableView>(QRectF(0, top, root.bounds().width(), root.bounds().height() - top));
    table->setBackgroundColor(QColor(238, 238, 238));
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    TableView* placed = root.add(std::move(table));
    placed->setDataSource(source);
    placed->setTableDelegate(delegate);
    return placed;
}

QMXSearchListParts::Head QMXSearchListParts::addHead(TableView& table, const std::array<QString, 3>& titles)
{
    const double w = table.bounds().width();
    auto head = std::make_unique<View>(QRectF(0, 0, w, kHeadHeight));
    head->setBackgroundColor(QColor(250, 250, 250));
    Head made;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto button = std::make_unique<QMXRoundButton>(QRectF(w / 3 * static_cast<double>(i), 0, w / 3, kHeadHeight));
        button->setTitle(titles[i]);
        button->setTitleColor(QColor(15, 169, 196));
        button->titleLabel()->setFont(systemFont(14));
        // The head owns the button from here on. Moving the head into the table later moves only
        // its owning pointer, so the button pointers kept in `made` still hold.
        made.buttons[i] = head->add(std::move(button));
    }
    made.view = UIScrollViewViscidity::setHeaderViscidityView(table, std::move(head));
    return made;
}

VYKHitTestView* QMXSearchListParts::addHitTestView(View& screen,
                                                   std::function<void(VYKHitTestView&, const QPointF&)> touched)
{
    auto hit = std::make_unique<VYKHitTestView>(QRectF(0, 0, 1, 1));
    hit->setBackgroundColor(Qt::transparent);
    hit->setTouchEvent(std::move(touched));
    return screen.add(std::move(hit));
}

Label* QMXSearchListParts::addLabel(View& parent, double size, const QColor& color, bool bold)
{
    auto label = std::make_unique<Label>();
    label->setFont(systemFont(size, bold));
    label->setTextColor(color);
    return parent.add(std::move(label));
}
