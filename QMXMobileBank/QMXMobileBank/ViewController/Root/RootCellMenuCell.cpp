/*
 * Lays out one table row by fixed offsets and paints it in one of two looks. Both setSelected()
 * and setHighlighted() end in mark(), which alone changes the colours, arrow and line, so the look
 * follows the two states combined.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/RootCellMenuCell.h"

#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

RootCellMenuCell::RootCellMenuCell(double width, const QString& identifier) : TableViewCell(identifier)
{
    setFrame(QRectF(0, 0, width, kHeight));
    // The cell paints its own marked look in mark(), so the table's standard selection style is
    // turned off.
    setSelectionStyle(SelectionStyle::None);
    textLabel()->setBackgroundColor(Qt::transparent);
    textLabel()->setTextColor(QColor(136, 136, 136));
    View& c = *contentView();
    imgViewIcon_ = c.add(std::make_unique<ImageView>(QRectF(15, 12, 25, 25)));
    auto title = std::make_unique<Label>(QRectF(52, 12, 130, 25));
    title->setFont(systemFont(15));
    lbTitle_ = c.add(std::move(title));
    // Detail and arrow are placed from the right edge: at a width of 320 the detail spans 160 to
    // 280 and the arrow 290 to 300.
    auto detail = std::make_unique<Label>(QRectF(width - 160, 12, 120, 25));
    detail->setFont(systemFont(13));
    detail->setTextColor(QColor(136, 136, 136));
    detail->setTextAlignment(TextAlignment::Right);
    lbDetail_ = c.add(std::move(detail));
    imgViewArrow_ = c.add(std::make_unique<ImageView>(QRectF(width - 30, 17, 10, 15)));
    auto line = std::make_unique<View>(QRectF(0, kHeight - 1, width, 1));
    line->setBackgroundColor(QColor(221, 221, 221));
    viewSparator_ = c.add(std::move(line));
    // Comes last because mark() uses the arrow, title, line and icon pointers set above.
    mark(false);
}

RootCellMenuCell::~RootCellMenuCell() = default;

void RootCellMenuCell::setSelected(bool s, bool animated)
{
    TableViewCell::setSelected(s, animated);
    // A row deselected while still being touched stays red until the touch ends.
    mark(s || isHighlighted());
}

void RootCellMenuCell::setHighlighted(bool h)
{
    TableViewCell::setHighlighted(h);
    if (h) {
        View* up = superview();
        auto* table = dynamic_cast<TableView*>(up);
        // The table may be the direct parent or one level further up, so both are tried.
        if (!table && up)
            table = dynamic_cast<TableView*>(up->superview());
        if (table) {
            if (const auto selected = table->indexPathForSelectedRow())
                table->deselectRow(*selected, true);
        }
    }
    // Lifting the finger from a row that is selected keeps it red.
    mark(h || isSelected());
}

void RootCellMenuCell::mark(bool on)
{
    marked_ = on;
    contentView()->setBackgroundColor(on ? QColor(225, 82, 86) : QColor(Qt::white));
    imgViewArrow_->setImage(Image::named(on ? QStringLiteral("arrow_white_right.png") : QStringLiteral("arrow_gray_right.png")));
    lbTitle_->setTextColor(on ? QColor(Qt::white) : QColor(Qt::lightGray));
    viewSparator_->setHidden(on);
    imgViewIcon_->setHighlighted(on);
}
