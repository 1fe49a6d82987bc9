/*
 * Shows columns of rows as wheels, each kept as a row count, a selected row and an offset in
 * points. Reloading copies counts from the data source, while titles and widths are asked for
 * again whenever they are needed. A drag changes the offset freely and a tap sets it to a whole
 * row; both then go through settle(), which brings offset and selection back into agreement and
 * may tell the source. Selecting a row from code does not notify the source.
 */
#include "kit/ui/PickerView.h"

#include "kit/ui/PanGestureRecognizer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit::ui {

PickerView::PickerView(const QRectF& frame) : View(frame)
{
    setBackgroundColor(Qt::white);
    // draw() paints rows that stick out over the top and bottom edges, so they have to be cut off.
    setClipsToBounds(true);
    auto pan = std::make_unique<PanGestureRecognizer>([this](GestureRecognizer&) { handlePan(); });
    // The view takes over the recognizer; pan_ just points at it for handlePan().
    pan_ = static_cast<PanGestureRecognizer*>(addGestureRecognizer(std::move(pan)));
}

PickerView::~PickerView() = default;

void PickerView::setDataSource(PickerViewDataSource* ds)
{
    dataSource_ = ds ? ds->dataSourceWeakPtr() : nullptr;
    // The source is questioned during this call, so it must be ready to answer before it is set.
    reloadAllComponents();
}

void PickerView::reloadAllComponents()
{
    PickerViewDataSource* ds = dataSource_.get();
    const int n = ds ? std::max(0, ds->numberOfComponents(*this)) : 0;
    // Wheels that remain keep their selection, new ones start at row 0, and without a source none
    // are left.
    wheels_.resize(static_cast<std::size_t>(n));
    const double h = ds ? ds->rowHeight(*this) : -1;
    // Set before the wheels reload, because their offsets are computed from it.
    rowHeight_ = h > 0 ? h : kRowHeight;
    for (int c = 0; c < n; ++c)
        reloadComponent(c);
    setNeedsDisplay();
}

void PickerView::reloadComponent(int c)
{
    PickerViewDataSource* ds = dataSource_.get();
    if (!ds || c < 0 || c >= numberOfComponents())
        return;
    Wheel& w = wheels_[static_cast<std::size_t>(c)];
    w.rows = std::max(0, ds->numberOfRows(*this, c));
    // A wheel at row 4 that shrinks to 3 rows ends at row 2, offset 64 with rows 32 high. An empty
    // wheel keeps 0 here, and selectedRowInComponent() reports it as -1.
    w.selected = std::clamp(w.selected, 0, std::max(0, w.rows - 1));
    w.offset = w.selected * rowHeight_;
    setNeedsDisplay();
}

int PickerView::numberOfRows(int c) const
{
    return c >= 0 && c < numberOfComponents() ? wheels_[static_cast<std::size_t>(c)].rows : 0;
}

QString PickerView::titleForRow(int row, int c) const
{
    PickerViewDataSource* ds = dataSource_.get();
    if (!ds || row < 0 || row >= numberOfRows(c))
        return {};
    return ds->titleForRow(*const_cast<PickerView*>(this), row, c);
}

int PickerView::selectedRowInComponent(int c) const
{
    if (c < 0 || c >= numberOfComponents() || wheels_[static_cast<std::size_t>(c)].rows == 0)
        return -1;
    return wheels_[static_cast<std::size_t>(c)].selected;
}

double PickerView::wheelOffset(int c) const
{
    return c >= 0 && c < numberOfComponents() ? wheels_[static_cast<std::size_t>(c)].offset : 0;
}

void PickerView::selectRow(int row, int c, bool)
{
    if (c < 0 || c >= numberOfComponents())
        return;
    Wheel& w = wheels_[static_cast<std::size_t>(c)];
    if (w.rows == 0)
        return;
    row = std::clamp(row, 0, w.rows - 1);
    // The offset is compared too, so a wheel caught between rows is put to rest even when the row
    // is the one already selected.
    if (w.selected == row && w.offset == row * rowHeight_)
        return;
    w.selected = row;
    w.offset = row * rowHeight_;
    setNeedsDisplay();
}

QRectF PickerView::rectForComponent(int c) const
{
    if (c < 0 || c >= numberOfComponents())
        return {};
    PickerViewDataSource* ds = dataSource_.get();
    auto* self = const_cast<PickerView*>(this);
    std::vector<double> widths;
    double total = 0;
    for (int i = 0; i < numberOfComponents(); ++i) {
        const double w = ds ? ds->widthForComponent(*self, i) : -1;
        widths.push_back(w);
        total += w > 0 ? w : 0;
    }
    int unsized = 0;
    for (double w : widths)
        unsized += w > 0 ? 0 : 1;
    // Wheels without a positive width share what the sized ones leave: in 320 points, one of 100
    // and two unsized give 110 each. If the sized ones already fill the picker, the share is 0.
    const double share = unsized ? std::max(0.0, bounds().width() - total) / unsized : 0;
    // Sized wheels sit side by side, centred as a group.
    double used = 0;
    for (double& w : widths) {
        if (w <= 0)
            w = share;
        used += w;
    }
    // Two wheels of 100 in 320 points start 60 from the left. A group wider than the picker sticks
    // out equally on both sides.
    double x = bounds().left() + (bounds().width() - used) / 2;
    for (int i = 0; i < c; ++i)
        x += widths[static_cast<std::size_t>(i)];
    return QRectF(x, bounds().top(), widths[static_cast<std::size_t>(c)], bounds().height());
}

int PickerView::componentAt(double x) const
{
    for (int c = 0; c < numberOfComponents(); ++c) {
        const QRectF r = rectForComponent(c);
        // The right edge is excluded, so a point on a shared border belongs to the wheel on the
        // right.
        if (x >= r.left() && x < r.right())
            return c;
    }
    return -1;
}

// The caller must pass a valid wheel index.
void PickerView::settle(int c, bool notify)
{
    Wheel& w = wheels_[static_cast<std::size_t>(c)];
    if (w.rows == 0)
        return;
    // Offset 50 with rows 32 high is 1.56 rows, so row 2 at offset 64. The clamp brings back a
    // wheel dragged past either end.
    const int row = std::clamp(static_cast<int>(std::lround(w.offset / rowHeight_)), 0, w.rows - 1);
    w.selected = row;
    w.offset = row * rowHeight_;
    setNeedsDisplay();
    // The source is called last, with no member used afterwards, and is told even if the row is
    // the same as before.
    if (notify)
        if (PickerViewDataSource* ds = dataSource_.get())
            ds->didSelectRow(*this, row, c);
}

void PickerView::handlePan()
{
    using S = GestureRecognizer::State;
    if (pan_->state() == S::Began) {
        // Stays -1 when the pan starts beside the wheels, and the rest of that pan is then
        // ignored.
        panComponent_ = componentAt(pan_->locationInView(this).x());
        panStart_ = wheelOffset(panComponent_);
    }
    if (panComponent_ < 0)
        return;
    Wheel& w = wheels_[static_cast<std::size_t>(panComponent_)];
    if (pan_->state() == S::Began || pan_->state() == S::Changed) {
        // Dragging up gives a negative y and so a larger offset, which brings later rows into the
        // band. The selected row does not change until settle().
        w.offset = panStart_ - pan_->translationInView(this).y();
        setNeedsDisplay();
    } else if (pan_->state() == S::Ended || pan_->state() == S::Cancelled) {
        const int c = panComponent_;
        // Cleared before settle() so that the drag is already over when the source is called.
        panComponent_ = -1;
        // A cancelled pan still lands on a row but does not notify the source.
        settle(c, pan_->state() == S::Ended);
    }
}

void PickerView::touchesEnded(const Touches& t)
{
    if (t.empty())
        return;
    const QPointF p = t.front()->locationIn(this);
    const int c = componentAt(p.x());
    if (c < 0)
        return;
    Wheel& w = wheels_[static_cast<std::size_t>(c)];
    // Counts rows from the top of the band. With height 216 and rows of 32 the band starts at 92:
    // y 130 gives 1, y 80 gives -1. Plain truncation would turn the latter into 0.
    const double rowsAway = std::floor((p.y() - (bounds().center().y() - rowHeight_ / 2)) / rowHeight_);
    w.offset = (w.selected + rowsAway) * rowHeight_;
    settle(c, true);
}

void PickerView::draw(QPainter& p, const QRectF& b) const
{
    PickerViewDataSource* ds = dataSource_.get();
    if (!ds || wheels_.empty())
        return;
    const double mid = b.center().y();
    p.setPen(QColor(200, 199, 204));
    p.drawLine(QPointF(b.left(), mid - rowHeight_ / 2), QPointF(b.right(), mid - rowHeight_ / 2));
    p.drawLine(QPointF(b.left(), mid + rowHeight_ / 2), QPointF(b.right(), mid + rowHeight_ / 2));
    p.setFont(systemFont(20));
    auto* self = const_cast<PickerView*>(this);
    for (int c = 0; c < numberOfComponents(); ++c) {
        const Wheel& w = wheels_[static_cast<std::size_t>(c)];
        // Starts about one row above the visible part so that a partly shown row is not missed.
        // Offset 320 in a height of 216 gives row 5; a negative result becomes 0.
        const int first = std::max(0, static_cast<int>((w.offset - b.height() / 2) / rowHeight_) - 1);
        for (int r = first; r < w.rows; ++r) {
            // At rest the selected row's top falls exactly on the upper band line.
            const double y = mid - rowHeight_ / 2 + r * rowHeight_ - w.offset;
            if (y > b.bottom())
                break;
            p.setPen(r == w.selected ? QColor(Qt::black) : QColor(160, 160, 160));
            const QRectF col = rectForComponent(c);
            p.drawText(QRectF(col.left(), y, col.width(), rowHeight_), Qt::AlignCenter, ds->titleForRow(*self, r, c));
        }
    }
}

}  // namespace kit::ui
