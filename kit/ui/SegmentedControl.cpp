/*
 * Keeps a list of titles and one selected index, draws them as equal-width segments, and selects
 * the segment under a finger that lifts. Inserting and removing segments moves the index so that
 * it stays with its title. ValueChanged is sent from the touch path alone; changes made by code
 * just repaint.
 */
#include "kit/ui/SegmentedControl.h"

#include <QPainter>

#include <cmath>

namespace kit::ui {

SegmentedControl::SegmentedControl(const QStringList& items, const QRectF& frame) : Control(frame), items_(items) {}

void SegmentedControl::setTintColor(const QColor& v)
{
    if (tint_ == v)
        return;
    tint_ = v;
    setNeedsDisplay();
}

void SegmentedControl::setTitle(const QString& t, int i)
{
    if (i < 0 || i >= numberOfSegments() || items_[i] == t)
        return;
    items_[i] = t;
    setNeedsDisplay();
}

void SegmentedControl::insertSegment(const QString& title, int index)
{
    index = std::clamp(index, 0, numberOfSegments());
    items_.insert(index, title);
    // With segment 1 selected, inserting at 0 or 1 moves the selection to 2. No selection (-1)
    // stays as it is, since index is at least 0 here.
    if (selected_ >= index)
        ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeSegment(int index)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    items_.removeAt(index);
    // Removing the selected segment leaves none selected; its neighbour does not take over.
    if (selected_ == index)
        selected_ = -1;
    else if (selected_ > index)
        --selected_;
    setNeedsDisplay();
}

void SegmentedControl::setSelectedSegmentIndex(int i)
{
    // An index out of range clears the selection.
    if (i < -1 || i >= numberOfSegments())
        i = -1;
    if (selected_ == i)
        return;
    selected_ = i;
    setNeedsDisplay();
}

int SegmentedControl::segmentAt(const QPointF& p) const
{
    if (items_.isEmpty() || !bounds().contains(p))
        return -1;
    const double w = bounds().width() / items_.size();
    // At width 300 with three segments, x = 250 gives 2. The right edge counts as inside the
    // bounds, so x = 300 would give 3 without the clamp.
    return std::clamp(static_cast<int>(std::floor((p.x() - bounds().left()) / w)), 0, numberOfSegments() - 1);
}

void SegmentedControl::touchesEnded(const Touches& t)
{
    // Read before the base class handles the end of the touch, which may change it. The control
    // may also be destroyed during that call, hence the weak pointer checked before any member is
    // used.
    const bool tracking = isTracking();
    auto self = weak();
    Control::touchesEnded(t);
    if (!self || !tracking || t.empty())
        return;
    const int i = segmentAt(t.front()->locationIn(this));
    if (i < 0 || i == selected_)
        return;
    // Set before the event goes out, so handlers read the new index.
    setSelectedSegmentIndex(i);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void SegmentedControl::draw(QPainter& p, const QRectF& b) const
{
    if (items_.isEmpty())
        return;
    const double w = b.width() / items_.size();
    p.setPen(tint_);
    // The half-point inset keeps the one-point outline within the bounds.
    p.drawRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    for (int i = 0; i < numberOfSegments(); ++i) {
        const QRectF r(b.left() + i * w, b.top(), w, b.height());
        if (i == selected_)
            p.fillRect(r.adjusted(1, 1, -1, -1), tint_);
        // Set again for each segment, because the selected title is white and the divider below
        // switches back to the tint.
        p.setPen(i == selected_ ? QColor(Qt::white) : tint_);
        p.setFont(systemFont(13));
        p.drawText(r, Qt::AlignCenter, items_[i]);
        if (i > 0) {
            p.setPen(tint_);
            p.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
        }
    }
}

}  // namespace kit::ui
