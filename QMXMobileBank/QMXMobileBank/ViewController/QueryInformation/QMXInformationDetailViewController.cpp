/*
 * Shows one message as a table with a single tall row under a fixed head. viewDidLoad builds the
 * table and head and fills the labels, then connects this object as data source and delegate. The
 * row's height is measured from the message text, and the cell builds its label from that same
 * height.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXInformationDetailViewController.h"

#include "QMXLibrary/Additions/UIScrollViewViscidity.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextMetrics.h"

#include <algorithm>

using namespace kit::ui;

QMXInformationDetailViewController::QMXInformationDetailViewController(QMXInformationDO information)
    : information_(std::move(information))
{
}

QMXInformationDetailViewController::~QMXInformationDetailViewController() = default;

void QMXInformationDetailViewController::viewDidLoad()
{
    QMXBaseScrollViewController::viewDidLoad();
    setTitle(QStringLiteral("详细内容"));
    View* root = view();
    const double top = navHeight();
    const double w = root->bounds().width();
    auto table = std::make_unique<TableView>(QRectF(0, top, w, root->bounds().height() - top));
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    table->setShowsSeparators(false);
    tableView_ = root->add(std::move(table));

    auto head = std::make_unique<View>(QRectF(0, 0, w, kHeadHeight));
    head->setBackgroundColor(QColor(245, 245, 245));
    auto title = std::make_unique<Label>(QRectF(15, 8, w - 30, 24));
    title->setFont(systemFont(16, true));
    // The label pointers are taken while the head is still held here; it is moved away below.
    lbTitle_ = head->add(std::move(title));
    auto date = std::make_unique<Label>(QRectF(15, 34, w - 30, 18));
    date->setFont(systemFont(12));
    date->setTextColor(QColor(136, 136, 136));
    lbDate_ = head->add(std::move(date));
    // Needs the table created above, and takes over the head.
    UIScrollViewViscidity::setHeaderViscidityView(*tableView_, std::move(head));
    setScrollView(tableView_);
    lbTitle_->setText(information_.title);
    lbDate_->setText(information_.date);
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
}

double QMXInformationDetailViewController::heightForRow(TableView&, IndexPath)
{
    const View* root = view();
    // Font and width must equal those of the label in cellForRow, or the text would be cut or
    // leave a gap. The 40 is its two side margins of 20.
    const double t =
        TextMetrics::shared().measure(information_.detail, systemFont(14), root->bounds().width() - 40, 0).height();
    // A short text still fills the screen below the bar.
    return std::max(root->bounds().height() - navHeight(), t + 100);
}

std::unique_ptr<TableViewCell> QMXInformationDetailViewController::cellForRow(TableView& table, IndexPath ip)
{
    auto cell = std::make_unique<TableViewCell>(kCellIdentifier);
    const double w = table.bounds().width();
    // Asking heightForRow again keeps the cell, and the label sized from it, in step with the
    // table's row.
    cell->setFrame(QRectF(0, 0, w, heightForRow(table, ip)));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // The text starts at 70, clear of the 60-high head. A row of 700 leaves the label 630 for a
    // text 600 high, which is why the row adds 100.
    auto text = std::make_unique<Label>(QRectF(20, kHeadHeight + 10, w - 40, cell->frame().height() - kHeadHeight - 10));
    text->setFont(systemFont(14));
    // Zero lifts the line limit, so the text wraps over as many lines as it needs.
    text->setNumberOfLines(0);
    text->setText(information_.detail);
    cell->contentView()->add(std::move(text));
    return cell;
}
