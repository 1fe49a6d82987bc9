/*
 * Draws a centred row of page dots and turns a tap into a step of one page. The setters clamp what
 * they are given and ask for a redraw when a value really changes. A touch goes through the same
 * clamped setter and sends ValueChanged if the page moved, while changes made from code send
 * nothing.
 */
#include "kit/ui/PageControl.h"

#include <QPainter>

#include <algorithm>

namespace kit::ui {

PageControl::PageControl(const QRectF& frame) : Control(frame) {}

void PageControl::setNumberOfPages(int n)
{
    n = std::max(0, n);
    if (pages_ == n)
        return;
    pages_ = n;
    // Keeps the current page in range when pages go away: on page 4, a cut to 3 pages leaves page
    // 2.
    current_ = std::clamp(current_, 0, std::max(0, n - 1));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int p)
{
    p = std::clamp(p, 0, std::max(0, pages_ - 1));
    if (current_ == p)
        return;
    current_ = p;
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool v)
{
    if (hidesSingle_ == v)
        return;
    hidesSingle_ = v;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(const QColor& v)
{
    if (tint_ == v)
        return;
    tint_ = v;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor& v)
{
    if (currentTint_ == v)
        return;
    currentTint_ = v;
    setNeedsDisplay();
}

void PageControl::touchesEnded(const Touches& t)
{
    const bool tracking = isTracking();
    // Control's handling may destroy this object, so members are read again after the weak check.
    auto self = weak();
    Control::touchesEnded(t);
    if (!self || !tracking || t.empty() || pages_ < 2)
        return;
    const double x = t.front()->locationIn(this).x();
    const int before = current_;
    // The half of the control decides the direction, whichever dot is current.
    setCurrentPage(x > bounds().center().x() ? current_ + 1 : current_ - 1);
    if (current_ != before)
        sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void PageControl::draw(QPainter& p, const QRectF& b) const
{
    if (pages_ == 0 || (hidesSingle_ && pages_ == 1))
        return;
    constexpr double dot = 7, gap = 9;
    // Three pages take 3 * 7 + 2 * 9 = 39 points, so the first dot starts 19.5 left of centre.
    const double total = pages_ * dot + (pages_ - 1) * gap;
    double x = b.center().x() - total / 2;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < pages_; ++i, x += dot + gap) {
        p.setBrush(i == current_ ? currentTint_ : tint_);
        p.drawEllipse(QRectF(x, b.center().y() - dot / 2, dot, dot));
    }
}

}  // namespace kit::ui
