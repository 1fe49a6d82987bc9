/*
 * Shows a plain list whose rows come from two parallel lists, one of titles and one of picture
 * names. viewDidLoad builds the table and connects it; a subclass then calls setRows, which stores
 * the lists and reloads. The table reads them back by index through numberOfRows and cellForRow.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/FinanceMenuViewController.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/FinanceTableCell.h"
#include "kit/ui/Image.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

FinanceMenuViewController::FinanceMenuViewController() = default;

FinanceMenuViewController::~FinanceMenuViewController() = default;

void FinanceMenuViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    View* root = view();
    root->setBackgroundColor(QColor(238, 238, 238));
    // Below the bar.
    const double top = navHeight();
    auto table = std::make_unique<TableView>(QRectF(0, top, root->bounds().width(), root->bounds().height() - top));
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    table->setBackgroundColor(Qt::transparent);
    // Each cell draws its own line.
    table->setShowsSeparators(false);
    table_ = root->add(std::move(table));
    table_->setDataSource(this);
    table_->setTableDelegate(this);
}

// Entry i of both lists describes row i, and the titles alone set the row count. Before
// viewDidLoad there is no table, so the lists are just stored.
void FinanceMenuViewController::setRows(QStringList names, QStringList images)
{
    arrOfName_ = std::move(names);
    arrOfImg_ = std::move(images);
    if (table_)
        table_->reloadData();
}

std::unique_ptr<TableViewCell> FinanceMenuViewController::cellForRow(TableView& table, IndexPath ip)
{
    const double w = table.bounds().width();
    // value() returns an empty string past the end, so a shorter picture list does not read out of
    // range. The cell is built anew on each call, not dequeued, so the line below is added once
    // per cell.
    auto cell = std::make_unique<FinanceTableCell>(arrOfName_.value(ip.row), Image::named(arrOfImg_.value(ip.row)),
                                                   QRectF(0, 0, w, kRowHeight));
    // A one-point line along the bottom, from 45 points in to the right edge.
    auto line = std::make_unique<View>(QRectF(45, kRowHeight - 1, w - 45, 1));
    line->setBackgroundColor(QColor::fromRgbF(0.8f, 0.8f, 0.8f, 1));
    // Keeps the line at the bottom edge and lets it stretch when the content view changes size. At
    // width 320 it starts as 275 points wide at y = 47.
    line->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    cell->contentView()->add(std::move(line));
    cell->setBackgroundColor(Qt::transparent);
    return cell;
}
