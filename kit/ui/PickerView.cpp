#include "kit/ui/PickerView.h"

#include "kit/ui/PanGestureRecognizer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit::ui {

PickerView::PickerView(const QRectF& frame) : View(frame)
{
    setBackgroundColor(Qt::white);
    setClipsToBounds(true);
    auto pan = std::make_unique<PanGestureRecognizer>([this](GestureRecognizer&) { handlePan(); });
    pan_ = static_cast<PanGestureRecognizer*>(addGestureRecognizer(std::move(pan)));
}

PickerView::~PickerView() = default;

void PickerView::setDataSource(PickerViewDataSource* ds)
{
    dataSource_ = ds ? WeakRef<PickerViewDataSource>(ds, ds->dataSourceLifetime) : WeakRef<PickerViewDataSource>();
    reloadAllComponents();
}

void PickerView::reloadAllComponents()
{
    PickerViewDataSource* ds = dataSource_.get();
    const int n = ds ? std::max(0, ds->numberOfComponents(*this)) : 0;
    wheels_.resize(static_cast<std::size_t>(n));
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
    w.selected = std::clamp(w.selected, 0, std::max(0, w.rows - 1));
    w.offset = w.selected * kRowHeight;
    setNeedsDisplay();
}

int PickerView::numberOfRows(int c) const
{
    return c >= 0 && c < numberOfComponents() ? wheels_[static_cast<std::size_t>(c)].rows : 0;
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
    w.selected = std::clamp(row, 0, w.rows - 1);
    w.offset = w.selected * kRowHeight;
    setNeedsDisplay();
}

int PickerView::componentAt(double x) const
{
    if (wheels_.empty() || bounds().width() <= 0)
        return -1;
    const double w = bounds().width() / numberOfComponents();
    return std::clamp(static_cast<int>(x / w), 0, numberOfComponents() - 1);
}

void PickerView::settle(int c, bool notify)
{
    Wheel& w = wheels_[static_cast<std::size_t>(c)];
    if (w.rows == 0)
        return;
    const int row = std::clamp(static_cast<int>(std::lround(w.offset / kRowHeight)), 0, w.rows - 1);
    w.selected = row;
    w.offset = row * kRowHeight;
    setNeedsDisplay();
    if (notify)
        if (PickerViewDataSource* ds = dataSource_.get())
            ds->didSelectRow(*this, row, c);
}

void PickerView::handlePan()
{
    using S = GestureRecognizer::State;
    if (pan_->state() == S::Began) {
        panComponent_ = componentAt(pan_->locationInView(this).x());
        panStart_ = wheelOffset(panComponent_);
    }
    if (panComponent_ < 0)
        return;
    Wheel& w = wheels_[static_cast<std::size_t>(panComponent_)];
    if (pan_->state() == S::Began || pan_->state() == S::Changed) {
        w.offset = panStart_ - pan_->translationInView(this).y();
        setNeedsDisplay();
    } else if (pan_->state() == S::Ended || pan_->state() == S::Cancelled) {
        const int c = panComponent_;
        panComponent_ = -1;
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
    const double rowsAway = std::floor((p.y() - (bounds().center().y() - kRowHeight / 2)) / kRowHeight);
    w.offset = (w.selected + rowsAway) * kRowHeight;
    settle(c, true);
}

void PickerView::draw(QPainter& p, const QRectF& b) const
{
    PickerViewDataSource* ds = dataSource_.get();
    if (!ds || wheels_.empty())
        return;
    const double colW = b.width() / numberOfComponents();
    const double mid = b.center().y();
    p.setPen(QColor(200, 199, 204));
    p.drawLine(QPointF(b.left(), mid - kRowHeight / 2), QPointF(b.right(), mid - kRowHeight / 2));
    p.drawLine(QPointF(b.left(), mid + kRowHeight / 2), QPointF(b.right(), mid + kRowHeight / 2));
    p.setFont(systemFont(20));
    auto* self = const_cast<PickerView*>(this);
    for (int c = 0; c < numberOfComponents(); ++c) {
        const Wheel& w = wheels_[static_cast<std::size_t>(c)];
        const int first = std::max(0, static_cast<int>((w.offset - b.height() / 2) / kRowHeight) - 1);
        for (int r = first; r < w.rows; ++r) {
            const double y = mid - kRowHeight / 2 + r * kRowHeight - w.offset;
            if (y > b.bottom())
                break;
            p.setPen(r == w.selected ? QColor(Qt::black) : QColor(160, 160, 160));
            p.drawText(QRectF(b.left() + c * colW, y, colW, kRowHeight), Qt::AlignCenter, ds->titleForRow(*self, r, c));
        }
    }
}

}  // namespace kit::ui
