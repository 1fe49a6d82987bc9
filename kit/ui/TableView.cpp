/*
 * Shows sections of rows from a data source while keeping cells just for the rows in sight. A
 * reload pools the cells, asks the data source and delegate for counts, heights and edge views,
 * and stores each row's position; layout then adds and removes cells as the offset moves. Changes
 * that affect positions clear loaded_, so the next layout pass does a full reload. The subview
 * tree owns the cells on screen, visible_ maps index paths to borrowed pointers, and pool_ owns
 * the cells waiting for reuse.
 */
#include "kit/ui/TableView.h"

#include <QPainter>

#include <algorithm>

namespace kit::ui {

namespace {
// Bounds the memory held by the pool; further cells with the same identifier are destroyed.
constexpr std::size_t kMaxPooledPerIdentifier = 32;
}

TableView::TableView(const QRectF& frame, Style style) : ScrollView(frame), style_(style)
{
    setBackgroundColor(style == Style::Grouped ? QColor(239, 239, 244) : QColor(Qt::white));
    setAlwaysBounceVertical(true);
    if (style == Style::Grouped) {
        headerHeight_ = 22;
        footerHeight_ = 22;
    }
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource* ds)
{
    dataSource_ = ds ? ds->dataSourceWeakPtr() : nullptr;
    // Nothing is asked of the new data source here; that waits for the next layout pass.
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setTableDelegate(TableViewDelegate* d)
{
    delegate_ = d ? d->delegateWeakPtr() : nullptr;
    // The same object also gets the scroll events, which the base class sends through its own
    // pointer.
    setDelegate(d);
    loaded_ = false;
    setNeedsLayout();
}

void TableView::invalidateGeometry()
{
    // Several changes before the next layout pass cost one reload.
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double h)
{
    if (rowHeight_ == h)
        return;
    rowHeight_ = h;
    invalidateGeometry();
}

void TableView::setSectionHeaderHeight(double h)
{
    if (headerHeight_ == h)
        return;
    headerHeight_ = h;
    invalidateGeometry();
}

void TableView::setSectionFooterHeight(double h)
{
    if (footerHeight_ == h)
        return;
    footerHeight_ = h;
    invalidateGeometry();
}

void TableView::setSeparatorColor(const QColor& c)
{
    if (separatorColor_ == c)
        return;
    separatorColor_ = c;
    updateSeparators();
}

void TableView::setShowsSeparators(bool s)
{
    if (separators_ == s)
        return;
    separators_ = s;
    updateSeparators();
}

// The cells draw the line: those in sight repaint, the others get it when shown.
void TableView::updateSeparators()
{
    for (auto& [ip, cell] : visible_)
        cell->setSeparator(separators_, separatorColor_);
}

void TableView::setTableHeaderView(std::unique_ptr<View> v)
{
    replaceEdgeView(header_, std::move(v));
}

void TableView::setTableFooterView(std::unique_ptr<View> v)
{
    replaceEdgeView(footer_, std::move(v));
}

// The slot borrows its view, which the subview tree owns. A null v just removes the old view.
void TableView::replaceEdgeView(View*& slot, std::unique_ptr<View> v)
{
    if (slot)
        slot->removeFromSuperview();
    slot = v ? addSubview(std::move(v)) : nullptr;
    invalidateGeometry();
}

int TableView::numberOfRows(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return static_cast<int>(sections_[static_cast<std::size_t>(section)].rowTops.size());
}

bool TableView::validIndexPath(IndexPath ip) const
{
    return ip.section >= 0 && ip.section < numberOfSections() && ip.row >= 0 && ip.row < numberOfRows(ip.section);
}

// Empties the screen: cells go to the pool by identifier, and those without one, or beyond the
// limit, are destroyed at the end of their loop step.
void TableView::recycleAll()
{
    for (auto& [ip, cell] : visible_) {
        auto owned = cell->removeFromSuperview();
        // The tree hands back a plain View. The cast holds because visible_ contains nothing but
        // cells.
        auto c = std::unique_ptr<TableViewCell>(static_cast<TableViewCell*>(owned.release()));
        auto& bucket = pool_[c->reuseIdentifier()];
        if (!c->reuseIdentifier().isEmpty() && bucket.size() < kMaxPooledPerIdentifier)
            bucket.push_back(std::move(c));
    }
    visible_.clear();
}

// Stacks everything from top to bottom, with y as the running edge, and so yields the content
// height. Without a delegate, a grouped section of three rows 44 high has its header at 0, rows at
// 22, 66 and 110, and its footer from 154 to 176, where the next section starts.
void TableView::computeGeometry()
{
    // The old edge views must leave the tree before clear() drops the pointers to them.
    for (auto& s : sections_) {
        if (s.headerView)
            s.headerView->removeFromSuperview();
        if (s.footerView)
            s.footerView->removeFromSuperview();
    }
    sections_.clear();
    const double w = bounds().width();
    double y = 0;
    if (header_) {
        header_->setFrame(QRectF(0, 0, w, header_->frame().height()));
        y = header_->frame().height();
    }
    TableViewDataSource* ds = dataSource_.get();
    TableViewDelegate* dg = delegate_.get();
    const int n = ds ? std::max(0, ds->numberOfSections(*this)) : 0;
    for (int s = 0; s < n; ++s) {
        Section sec;
        sec.headerTop = y;
        std::unique_ptr<View> hv = dg ? dg->viewForHeader(*this, s) : nullptr;
        double hh = dg ? dg->heightForHeader(*this, s) : -1;
        // A negative height means no preference: the view's own height is used, or the table's
        // default when there is no view. Zero is a real height and hides the header. Footers work
        // the same way.
        if (hh < 0)
            hh = hv ? hv->frame().height() : headerHeight_;
        sec.headerHeight = hh;
        if (hv) {
            hv->setFrame(QRectF(0, y, w, hh));
            sec.headerView = addSubview(std::move(hv));
        }
        y += hh;
        const int rows = std::max(0, ds->numberOfRows(*this, s));
        for (int r = 0; r < rows; ++r) {
            double h = dg ? dg->heightForRow(*this, IndexPath{s, r}) : -1;
            if (h < 0)
                h = rowHeight_;
            // Tops are stored in ascending order, which the binary search in
            // indexPathForRowAtPoint relies on.
            sec.rowTops.push_back(y);
            sec.rowHeights.push_back(h);
            y += h;
        }
        std::unique_ptr<View> fv = dg ? dg->viewForFooter(*this, s) : nullptr;
        double fh = dg ? dg->heightForFooter(*this, s) : -1;
        if (fh < 0)
            fh = fv ? fv->frame().height() : footerHeight_;
        sec.footerHeight = fh;
        if (fv) {
            fv->setFrame(QRectF(0, y, w, fh));
            sec.footerView = addSubview(std::move(fv));
        }
        y += fh;
        sections_.push_back(std::move(sec));
    }
    if (footer_) {
        footer_->setFrame(QRectF(0, y, w, footer_->frame().height()));
        y += footer_->frame().height();
    }
    setContentSize(QSizeF(w, y));
    // The data may have shrunk, so a selection that no longer names a row is dropped.
    if (selected_ && !validIndexPath(*selected_))
        selected_.reset();
    loaded_ = true;
}

void TableView::reloadData()
{
    // Cells are pooled first, so the data source can reuse them when layoutRows asks for rows
    // again.
    recycleAll();
    computeGeometry();
    layoutRows();
}

// The data source must already hold the new rows. Their counts are compared with the old ones plus
// the insertions; the table reloads either way, and false says that they did not match.
bool TableView::insertRows(const std::vector<IndexPath>& rows)
{
    TableViewDataSource* ds = dataSource_.get();
    std::map<int, int> added;
    for (const auto& ip : rows)
        ++added[ip.section];
    bool consistent = ds && ds->numberOfSections(*this) == numberOfSections();
    for (int s = 0; consistent && s < numberOfSections(); ++s)
        consistent = ds->numberOfRows(*this, s) == numberOfRows(s) + added[s];
    if (consistent && selected_) {
        // A selection below inserted rows moves down with its row.
        int shift = 0;
        // Each path is a position after the insertion, so rows must ascend within a section. With
        // row 2 selected, inserting at 1 and 3 moves it to 4: 1 <= 2 makes the shift 1, then 3 <=
        // 3 makes it 2.
        for (const auto& ip : rows)
            shift += ip.section == selected_->section && ip.row <= selected_->row + shift ? 1 : 0;
        selected_->row += shift;
    }
    // Comes after the comparison and the shift: it replaces the old counts and marks cells by
    // selected_.
    reloadData();
    return consistent;
}

// The counterpart of insertRows, called once the data source has dropped the rows.
bool TableView::deleteRows(const std::vector<IndexPath>& rows)
{
    TableViewDataSource* ds = dataSource_.get();
    std::map<int, int> removed;
    for (const auto& ip : rows)
        ++removed[ip.section];
    bool consistent = ds && ds->numberOfSections(*this) == numberOfSections();
    for (int s = 0; consistent && s < numberOfSections(); ++s)
        consistent = ds->numberOfRows(*this, s) == numberOfRows(s) - removed[s];
    if (consistent && selected_) {
        int shift = 0;
        bool gone = false;
        // These are positions before the deletion, so their order does not matter. With row 5
        // selected, deleting 1 and 3 moves it to 3; deleting 5 itself clears the selection.
        for (const auto& ip : rows) {
            if (ip.section != selected_->section)
                continue;
            gone |= ip.row == selected_->row;
            shift += ip.row < selected_->row ? 1 : 0;
        }
        if (gone)
            selected_.reset();
        else
            selected_->row -= shift;
    }
    reloadData();
    return consistent;
}

// Passes ownership of a pooled cell to the caller, or returns null, in which case the data source
// makes a new one.
std::unique_ptr<TableViewCell> TableView::dequeueReusableCell(const QString& identifier)
{
    auto it = pool_.find(identifier);
    if (it == pool_.end() || it->second.empty())
        return nullptr;
    auto c = std::move(it->second.back());
    it->second.pop_back();
    c->prepareForReuse();
    return c;
}

std::size_t TableView::reusePoolSize() const
{
    std::size_t n = 0;
    for (const auto& [id, cells] : pool_)
        n += cells.size();
    return n;
}

QRectF TableView::rectForRow(IndexPath ip) const
{
    if (!validIndexPath(ip))
        return {};
    const auto& s = sections_[static_cast<std::size_t>(ip.section)];
    const auto r = static_cast<std::size_t>(ip.row);
    return QRectF(0, s.rowTops[r], bounds().width(), s.rowHeights[r]);
}

QRectF TableView::rectForHeader(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return {};
    const auto& s = sections_[static_cast<std::size_t>(section)];
    return QRectF(0, s.headerTop, bounds().width(), s.headerHeight);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(const QPointF& p) const
{
    for (int s = 0; s < numberOfSections(); ++s) {
        const auto& sec = sections_[static_cast<std::size_t>(s)];
        // Finds the first row starting below the point, so the one before it is the candidate.
        // With tops 0, 44 and 88, y = 50 stops at index 2 and gives row 1.
        auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), p.y());
        if (it == sec.rowTops.begin())
            continue;
        const auto r = static_cast<std::size_t>(it - sec.rowTops.begin() - 1);
        // The last row of a section has a footer or another section after it, so its end is
        // checked too.
        if (p.y() < sec.rowTops[r] + sec.rowHeights[r])
            return IndexPath{s, static_cast<int>(r)};
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* c) const
{
    for (const auto& [ip, cell] : visible_)
        if (cell == c)
            return ip;
    return std::nullopt;
}

// Null for a row out of sight, even when its index path is valid.
TableViewCell* TableView::cellForRow(IndexPath ip) const
{
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<TableViewCell*> TableView::visibleCells() const
{
    std::vector<TableViewCell*> out;
    for (const auto& [ip, c] : visible_)
        out.push_back(c);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const
{
    std::vector<IndexPath> out;
    for (const auto& [ip, c] : visible_)
        out.push_back(ip);
    return out;
}

void TableView::selectRow(IndexPath ip, bool animated)
{
    if (!validIndexPath(ip))
        return;
    // One row at most is selected, so the previous one is cleared first.
    if (selected_ && *selected_ != ip)
        deselectRow(*selected_, animated);
    selected_ = ip;
    // A row out of sight has no cell to mark; layoutRows marks it when it scrolls in.
    if (TableViewCell* c = cellForRow(ip))
        c->setSelected(true, animated);
}

void TableView::deselectRow(IndexPath ip, bool animated)
{
    if (TableViewCell* c = cellForRow(ip))
        c->setSelected(false, animated);
    if (selected_ && *selected_ == ip)
        selected_.reset();
}

void TableView::scrollToRow(IndexPath ip, bool animated)
{
    if (!validIndexPath(ip))
        return;
    layoutIfNeeded();
    // The clamp keeps a row near the end from being pulled up past the last resting offset.
    setContentOffset(clampedOffset(QPointF(contentOffset().x(), rectForRow(ip).top())), animated);
}

void TableView::layoutSubviews()
{
    if (!loaded_)
        reloadData();
    else
        layoutRows();
}

// Matches the cells to the visible band. With offset 50, height 100 and rows 44 high from 0, rows
// 1 to 3 have cells: row 0 ends at 44 and row 4 starts at 176, beyond 150.
void TableView::layoutRows()
{
    TableViewDataSource* ds = dataSource_.get();
    const double top = contentOffset().y(), bottom = top + bounds().height();
    // Cells that left the visible band go back to the pool first, so the
    // data source can reuse them for the rows coming in. Erased in place:
    // a frame whose rows stay put allocates nothing.
    for (auto it = visible_.begin(); it != visible_.end();) {
        const QRectF r = rectForRow(it->first);
        // An index path that no longer exists gives an empty rectangle, so its cell goes too.
        if (r.isValid() && r.bottom() > top && r.top() < bottom) {
            ++it;
            continue;
        }
        auto owned = it->second->removeFromSuperview();
        it = visible_.erase(it);
        auto c = std::unique_ptr<TableViewCell>(static_cast<TableViewCell*>(owned.release()));
        auto& bucket = pool_[c->reuseIdentifier()];
        if (!c->reuseIdentifier().isEmpty() && bucket.size() < kMaxPooledPerIdentifier)
            bucket.push_back(std::move(c));
    }
    if (!ds)
        return;
    for (int s = 0; s < numberOfSections(); ++s) {
        const auto& sec = sections_[static_cast<std::size_t>(s)];
        for (std::size_t r = 0; r < sec.rowTops.size(); ++r) {
            if (sec.rowTops[r] + sec.rowHeights[r] <= top)
                continue;
            // Ends this section alone; the following sections are still visited.
            if (sec.rowTops[r] >= bottom)
                break;
            const IndexPath ip{s, static_cast<int>(r)};
            if (visible_.count(ip))
                continue;
            std::unique_ptr<TableViewCell> cell = ds->cellForRow(*this, ip);
            // A null answer gets a blank cell, so the row still has one.
            if (!cell)
                cell = std::make_unique<TableViewCell>();
            cell->setFrame(rectForRow(ip));
            // Reused cells carry the state of their last row, so frame, selection and separator
            // are set anew.
            cell->setSelected(selected_ && *selected_ == ip);
            cell->setSeparator(separators_, separatorColor_);
            // Index 0 puts cells before the section header and footer views in the subview order.
            TableViewCell* raw = static_cast<TableViewCell*>(insertSubview(std::move(cell), 0));
            visible_[ip] = raw;
            // Told last, so the delegate can still change what was set above.
            if (TableViewDelegate* dg = delegate_.get())
                dg->willDisplayCell(*this, *raw, ip);
        }
    }
}

void TableView::touchesBegan(const Touches& t)
{
    pressed_.reset();
    if (!allowsSelection_ || t.empty())
        return;
    pressed_ = indexPathForRowAtPoint(t.front()->locationIn(this));
    if (pressed_)
        if (TableViewCell* c = cellForRow(*pressed_))
            c->setHighlighted(true);
}

void TableView::touchesEnded(const Touches& t)
{
    if (!pressed_ || t.empty())
        return;
    const IndexPath ip = *pressed_;
    // Cleared before the delegate is called, so a callback finds no press in progress.
    pressed_.reset();
    if (TableViewCell* c = cellForRow(ip))
        c->setHighlighted(false);
    const auto at = indexPathForRowAtPoint(t.front()->locationIn(this));
    // The finger must lift over the row it pressed; sliding to another selects nothing.
    if (!at || *at != ip)
        return;
    // Selected before the delegate hears of it, so the delegate may deselect the row again.
    selectRow(ip);
    if (TableViewDelegate* dg = delegate_.get())
        dg->didSelectRow(*this, ip);
}

void TableView::touchesCancelled(const Touches&)
{
    if (pressed_)
        if (TableViewCell* c = cellForRow(*pressed_))
            c->setHighlighted(false);
    pressed_.reset();
}

// Empty because rows, headers and footers are subviews and the cells draw the separators.
void TableView::draw(QPainter&, const QRectF&) const {}

}  // namespace kit::ui
