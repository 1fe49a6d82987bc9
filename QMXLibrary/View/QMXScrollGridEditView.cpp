/*
 * Runs the edit mode of the grid, from the long press that starts it to the tap that ends it. A
 * touch first passes hitTest, which may pick up a cell; didPan then moves that cell, or scrolls
 * when none is held, and changeGridIndexWithItem makes room. The held cell is shared through
 * selected_ and stays set until its return animation completes. Reordering and removal must keep
 * three things in step: the list of cell slots, the cells' indexes and the items. Deferred work
 * holds the grid weakly, as it may outlive it.
 */
#include "QMXLibrary/View/QMXScrollGridEditView.h"

#include "QMXLibrary/View/QMXScorllGridEditItemView.h"
#include "QMXLibrary/View/QMXScrollGridItem.h"
#include "QMXLibrary/View/TZRGridEditViewDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/LongPressGestureRecognizer.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/TapGestureRecognizer.h"

#include <algorithm>

using namespace kit::ui;
using State = GestureRecognizer::State;

namespace {
constexpr double kReturnDuration = 0.2;
constexpr double kMoveDuration = 0.3;
constexpr double kRemoveDuration = 0.2;
constexpr double kEdgeScrollDuration = 0.2;
}  // namespace

QMXScrollGridEditView::QMXScrollGridEditView(const QRectF& frame) : QMXScrollGridView(frame) {}

QMXScrollGridEditView::~QMXScrollGridEditView() = default;

std::vector<QMXScorllGridEditItemView*> QMXScrollGridEditView::editCells() const
{
    // The list may not exist yet and may hold empty slots or other kinds of cell; the cast drops
    // those. The result is a copy, so callers can reorder the slots while they walk it.
    std::vector<QMXScorllGridEditItemView*> cells;
    for (QMXScrollGridItemView* v : arrayOfItemViews().value_or(std::vector<QMXScrollGridItemView*>())) {
        if (auto* cell = dynamic_cast<QMXScorllGridEditItemView*>(v))
            cells.push_back(cell);
    }
    return cells;
}

QMXScorllGridEditItemView* QMXScrollGridEditView::selectedItemView() const
{
    // The cast holds because hitTest stores nothing but edit cells here. The result is null when
    // nothing is held or the held cell has been destroyed.
    return static_cast<QMXScorllGridEditItemView*>(selected_.get());
}

TZRGridEditViewDelegate* QMXScrollGridEditView::delegate() const
{
    // Null also when the scroll view has a delegate of another kind, so callers test the result
    // before use.
    return dynamic_cast<TZRGridEditViewDelegate*>(ScrollView::delegate());
}

void QMXScrollGridEditView::setDelegate(TZRGridEditViewDelegate* d)
{
    ScrollView::setDelegate(d);
}

void QMXScrollGridEditView::loadItemViews()
{
    // Creating the list even without items marks the views as loaded. Cells are appended, so a
    // list that already has cells keeps them.
    if (!hasItemViews())
        itemViewSlots().emplace();
    for (const auto& item : items()) {
        auto cell = std::make_unique<QMXScorllGridEditItemView>(item);
        cell->setFrame(QRectF(QPointF(0, 0), itemSize()));
        auto press = std::make_unique<LongPressGestureRecognizer>();
        press->addTarget([weak = weakFactory_.getWeakPtr()](GestureRecognizer& g) {
            if (QMXScrollGridEditView* self = weak.get())
                self->didPressedLong(g);
        });
        cell->setLongPressGestureRecognizer(std::move(press));
        appendItemView(std::move(cell));
    }
}

void QMXScrollGridEditView::startEditing()
{
    // Old subscriptions go first, so that a second call does not leave two delete handlers on a
    // badge.
    badgeTaps_.clear();
    for (QMXScorllGridEditItemView* cell : editCells()) {
        // Fixed cells are switched off too: their icons must not act as buttons while the grid
        // edits, though startEditing leaves them still.
        cell->setEnabled(false);
        // This must come before the badge lookup, since it lays out an editable cell and so
        // creates its badge.
        cell->startEditing();
        if (Button* badge = cell->buttonOfDelete()) {
            badgeTaps_.push_back(badge->addTarget(ControlEvent::TouchUpInside, [weak = weakFactory_.getWeakPtr()](Control& c) {
                if (QMXScrollGridEditView* self = weak.get())
                    self->deleteButtonPressed(c);
            }));
        }
        cell->detachLongPress();
    }
    editing_ = true;
}

void QMXScrollGridEditView::endEditing()
{
    badgeTaps_.clear();
    for (QMXScorllGridEditItemView* cell : editCells()) {
        cell->setEnabled(true);
        cell->endEditing();
        cell->attachLongPress();
    }
    editing_ = false;
    // Gives scrolling back to the scroll view's own pan, which didPressedLong turned off.
    if (PanGestureRecognizer* own = panGestureRecognizer())
        own->setEnabled(true);
}

void QMXScrollGridEditView::didPressedLong(GestureRecognizer& /*recognizer*/)
{
    // A long press may report several states, and the later ones must not start the mode again.
    if (editing_)
        return;
    startEditing();
    // The tap recognizer is made once and stays on the grid between sessions; didSingleTap ignores
    // it outside edit mode.
    if (!singleTap_) {
        auto tap = std::make_unique<TapGestureRecognizer>();
        tap->setNumberOfTapsRequired(1);
        tap->addTarget([weak = weakFactory_.getWeakPtr()](GestureRecognizer& g) {
            if (QMXScrollGridEditView* self = weak.get())
                self->didSingleTap(g);
        });
        singleTap_ = static_cast<TapGestureRecognizer*>(addGestureRecognizer(std::move(tap)));
    }
    // Without dragging there is no grid pan, so the scroll view's own pan must stay on for
    // scrolling.
    if (!ableDrag_)
        return;
    // The first session creates the pan, and later ones put back the one that didSingleTap took
    // off. pan_ names the same object in both cases.
    if (!pan_) {
        auto pan = std::make_unique<PanGestureRecognizer>();
        pan->addTarget([weak = weakFactory_.getWeakPtr()](GestureRecognizer& g) {
            if (QMXScrollGridEditView* self = weak.get())
                self->didPan(g);
        });
        pan_ = static_cast<PanGestureRecognizer*>(addGestureRecognizer(std::move(pan)));
    } else if (detachedPan_) {
        addGestureRecognizer(std::move(detachedPan_));
    }
    // Every pan in edit mode is the grid's.
    if (PanGestureRecognizer* own = panGestureRecognizer())
        own->setEnabled(false);
}

QRectF QMXScrollGridEditView::iconInGrid(const QMXScorllGridEditItemView& cell) const
{
    // Cells are hit by their icon, not by their whole frame. Without an icon the empty rectangle
    // contains no point, so such a cell can be neither picked up nor displaced.
    const Button* icon = cell.button();
    return icon ? cell.convertRectTo(icon->frame(), this) : QRectF();
}

View* QMXScrollGridEditView::hitTest(const QPointF& p)
{
    // The pick-up happens during hit testing so that the cell is already held when the pan begins.
    // Once one is held, further touches cannot replace it.
    if (editing_ && ableDrag_ && !selected_) {
        for (QMXScorllGridEditItemView* cell : editCells()) {
            // A touch on a badge deletes; it picks nothing up.
            const Button* badge = cell->buttonOfDelete();
            if (badge && !badge->isHidden() && cell->convertRectTo(badge->frame(), this).contains(p))
                break;
            if (!iconInGrid(*cell).contains(p))
                continue;
            // The search ends at the first icon under the finger, even if that cell is fixed; the
            // touch then picks up nothing.
            if (cell->item() && cell->item()->isEditable()) {
                selected_ = cell->weak();
                cell->setSelected(true);
                // Raised so that it is drawn above the cells it is dragged across.
                bringSubviewToFront(cell);
            }
            break;
        }
    }
    return QMXScrollGridView::hitTest(p);
}

QMXScorllGridEditItemView* QMXScrollGridEditView::hitItemWhenDragMoveWith(const QPointF& p) const
{
    // The held cell lies under the finger and would match itself, so it is passed over. Fixed
    // cells are passed over too, so dragging onto one moves nothing.
    const QMXScorllGridEditItemView* chosen = selectedItemView();
    for (QMXScorllGridEditItemView* cell : editCells()) {
        if (cell == chosen || !cell->item() || !cell->item()->isEditable())
            continue;
        if (iconInGrid(*cell).contains(p))
            return cell;
    }
    return nullptr;
}

void QMXScrollGridEditView::changeGridIndexWithItem(QMXScorllGridEditItemView& target)
{
    // Moves the held cell to the target's place and shifts the cells between by one. With A B C D
    // E, dragging B onto D gives C and D the indexes 1 and 2, gives B index 3, and leaves A C D B
    // E. Dragging B back onto C shifts C and D up again. Called inside an animation, so the new
    // centres are slid to.
    QMXScorllGridEditItemView* chosen = selectedItemView();
    auto& cellList = itemViewSlots();
    if (!chosen || !cellList || chosen == &target)
        return;
    auto position = [&](const View* v) {
        const auto it = std::find_if(cellList->begin(), cellList->end(), [v](const auto& w) { return w.get() == v; });
        return static_cast<long>(it - cellList->begin());
    };
    // a and b are grid indexes, while c and i are positions in the slot list. A cell that is not
    // in the list gets position n, which the test below turns away.
    const long a = target.index();
    const long b = chosen->index();
    const long c = position(&target);
    const long i = position(chosen);
    const long n = static_cast<long>(cellList->size());
    if (c >= n || i >= n)
        return;
    // Only the index changes here: the held cell's centre belongs to the finger, and
    // returnSelectedToSlot later uses this index to place it.
    chosen->setIndex(a);
    auto cellAt = [&](long k) { return static_cast<QMXScrollGridItemView*>((*cellList)[static_cast<std::size_t>(k)].get()); };
    if (a > b) {
        for (long k = i + 1; k <= c; ++k) {
            if (QMXScrollGridItemView* v = cellAt(k)) {
                v->setIndex(v->index() - 1);
                v->setCenter(pointInGridWithIndex(v->index()));
            }
        }
    } else if (c < i) {
        for (long k = i - 1; k >= c; --k) {
            if (QMXScrollGridItemView* v = cellAt(k)) {
                v->setIndex(v->index() + 1);
                v->setCenter(pointInGridWithIndex(v->index()));
            }
        }
    }
    // Copied out before the erase. The list is then one shorter, so the clamp allows at most its
    // end: in a list of five, index 4 appends after the remaining four.
    auto moved = (*cellList)[static_cast<std::size_t>(i)];
    cellList->erase(cellList->begin() + i);
    cellList->insert(cellList->begin() + std::clamp(a, 0L, static_cast<long>(cellList->size())), moved);
    // Every cell's item in the new order, the fixed ones included: an "add"
    // cell that cannot move must not drop out of the items.
    std::vector<std::shared_ptr<QMXScrollGridItem>> reordered;
    for (const auto& w : *cellList) {
        if (auto* v = static_cast<QMXScrollGridItemView*>(w.get()); v && v->item())
            reordered.push_back(v->item());
    }
    setItems(std::move(reordered));
}

void QMXScrollGridEditView::removeItemView(QMXScorllGridEditItemView& view)
{
    auto& cellList = itemViewSlots();
    if (!cellList)
        return;
    const auto it = std::find_if(cellList->begin(), cellList->end(), [&](const auto& w) { return w.get() == &view; });
    if (it == cellList->end())
        return;
    // The position and the item are read while the view is still listed and alive; taking it off
    // its superview may destroy it.
    const long from = static_cast<long>(it - cellList->begin());
    const std::shared_ptr<QMXScrollGridItem> item = view.item();
    cellList->erase(it);
    std::vector<std::shared_ptr<QMXScrollGridItem>> rest = items();
    // Removes all entries that point to this item, should it be listed twice.
    std::erase(rest, item);
    setItems(std::move(rest));
    view.removeFromSuperview();
    // Cells before the gap keep their places. Removing position 2 of five gives the old 3 and 4
    // the indexes 2 and 3.
    for (long k = from; k < static_cast<long>(cellList->size()); ++k) {
        if (auto* v = static_cast<QMXScrollGridItemView*>((*cellList)[static_cast<std::size_t>(k)].get())) {
            v->setIndex(k);
            v->setCenter(pointInGridWithIndex(k));
        }
    }
}

void QMXScrollGridEditView::returnSelectedToSlot()
{
    QMXScorllGridEditItemView* chosen = selectedItemView();
    if (!chosen)
        return;
    // The slot point is a centre, so half the size is taken off to get the frame: centre (100, 80)
    // with size 60 by 40 gives the corner (70, 60).
    const QPointF slot = pointInGridWithIndex(chosen->index());
    const QSizeF size = itemSize();
    // The cell stays selected until the animation completes, so hitTest picks up no other one
    // meanwhile. Either the cell or the grid may be gone by then, hence the two separate weak
    // checks.
    View::animate(
        kReturnDuration,
        [chosen, slot, size] { chosen->setFrame(QRectF(slot.x() - size.width() / 2, slot.y() - size.height() / 2, size.width(), size.height())); },
        [weak = weakFactory_.getWeakPtr(), cell = chosen->weak()](bool) {
            if (auto* v = static_cast<QMXScorllGridEditItemView*>(cell.get()))
                v->setSelected(false);
            if (QMXScrollGridEditView* self = weak.get())
                self->selected_ = {};
        });
}

void QMXScrollGridEditView::stopEdgeTimer()
{
    // Clearing the pointer as well as stopping the timer matters: didPan starts a new wait only
    // when there is none.
    if (timerOfDelayScorll_)
        timerOfDelayScorll_->invalidate();
    timerOfDelayScorll_.reset();
}

void QMXScrollGridEditView::didSingleTap(GestureRecognizer& /*recognizer*/)
{
    if (!editing_)
        return;
    // hitTest has already picked up an editable cell under the tap, so such a tap just puts it
    // back. Edit mode ends with a tap that holds nothing.
    if (selected_) {
        returnSelectedToSlot();
        return;
    }
    endEditing();
    // Kept rather than destroyed, so that the next long press can attach it again and pan_ stays
    // valid.
    if (pan_ && !detachedPan_)
        detachedPan_ = removeGestureRecognizer(pan_);
}

void QMXScrollGridEditView::didPan(GestureRecognizer& recognizer)
{
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    const double w = frame().width();
    const double h = frame().height();
    const QSizeF content = contentSize();
    switch (pan.state()) {
    case State::Began:
        stopEdgeTimer();
        direction_ = ScrollDirection::None;
        // Scrolling is computed from this offset plus the whole translation, so the steps of a pan
        // do not add up rounding or missed moves.
        panStartOffset_ = contentOffset();
        return;
    case State::Ended:
    case State::Cancelled: {
        stopEdgeTimer();
        returnSelectedToSlot();
        // Scrolling by pan is not limited while the finger moves, so an overshoot is brought back
        // here. With content 900 high in a view of 600, an offset of 350 returns to 300.
        if (content.height() > h) {
            if (contentOffset().y() < 0)
                setContentOffset(QPointF(contentOffset().x(), 0), true);
            if (contentOffset().y() > content.height() - h)
                setContentOffset(QPointF(contentOffset().x(), content.height() - h), true);
        }
        // Sideways the grid settles on the nearest page. With a width of 320, offset 500 is 180
        // into page 1, more than half, so page 2 at 640 is chosen; content 800 wide limits that to
        // 480. Content wider than the view keeps the clamp's bounds in order.
        if (content.width() > w && w > 0) {
            const double x = contentOffset().x();
            double page = std::floor(x / w);
            if (x - page * w > w / 2)
                page += 1;
            const double target = std::clamp(page * w, 0.0, content.width() - w);
            setContentOffset(QPointF(target, contentOffset().y()), true);
        }
        return;
    }
    case State::Changed:
        break;
    default:
        return;
    }
    // The point is in content coordinates, which is why the edge tests below subtract the offset
    // first.
    const QPointF p = pan.locationInView(this);
    panLocation_ = p;
    QMXScorllGridEditItemView* chosen = selectedItemView();
    if (!chosen) {
        // With no cell held the pan scrolls, and an axis moves only if the content overflows it.
        const QPointF t = pan.translationInView(this);
        QPointF offset = contentOffset();
        if (content.height() > h)
            offset.setY(panStartOffset_.y() - t.y());
        if (content.width() > w)
            offset.setX(panStartOffset_.x() - t.x());
        setContentOffset(offset);
        return;
    }
    chosen->setCenter(p);
    const QPointF offset = contentOffset();
    const QSizeF cell = itemSize();
    ScrollDirection direction = ScrollDirection::None;
    // An edge zone is one cell deep. With height 600, offset 200 and cells 80 high, a finger at
    // 750 is 50 from the bottom, so the direction is Down.
    if (content.height() > h) {
        if (p.y() - offset.y() < cell.height())
            direction = ScrollDirection::Up;
        else if (offset.y() + h - p.y() < cell.height())
            direction = ScrollDirection::Down;
    }
    // When the content overflows sideways this test has the last word, and it replaces what the
    // vertical one found, even with None.
    if (content.width() > w) {
        if (p.x() - offset.x() < cell.width())
            direction = ScrollDirection::Left;
        else if (offset.x() + w - p.x() < cell.width())
            direction = ScrollDirection::Right;
        else
            direction = ScrollDirection::None;
    }
    direction_ = direction;
    if (QMXScorllGridEditItemView* target = hitItemWhenDragMoveWith(p)) {
        // Both items are held here because the delegate hears of the move after the animation,
        // when the cells may be gone.
        const std::shared_ptr<QMXScrollGridItem> movedItem = chosen->item();
        const std::shared_ptr<QMXScrollGridItem> toItem = target->item();
        View::animate(
            kMoveDuration, [this, target] { changeGridIndexWithItem(*target); },
            [weak = weakFactory_.getWeakPtr(), movedItem, toItem](bool) {
                QMXScrollGridEditView* self = weak.get();
                if (!self || !movedItem || !toItem)
                    return;
                if (TZRGridEditViewDelegate* d = self->delegate())
                    d->gridViewDidInsertItem(*self, *movedItem, *toItem);
            });
    }
    // Further moves inside the zone do not restart a running wait, and leaving the zone cancels
    // it. After a scroll the timer is gone, so the next move near an edge begins a new wait.
    if (direction_ != ScrollDirection::None && !timerOfDelayScorll_) {
        timerOfDelayScorll_ = std::make_unique<kit::core::Timer>(kEdgeScrollDelay, false, [weak = weakFactory_.getWeakPtr()] {
            if (QMXScrollGridEditView* self = weak.get())
                self->scrollDidDelayScroll();
        });
    } else if (direction_ == ScrollDirection::None) {
        stopEdgeTimer();
    }
}

void QMXScrollGridEditView::scrollDidDelayScroll()
{
    // The timer is dropped on the next turn: this runs inside its own fire.
    if (timerOfDelayScorll_) {
        timerOfDelayScorll_->invalidate();
        // The move empties the member at once, so a new wait can start, while the posted closure
        // keeps the timer alive past its own callback. The shared pointer makes that closure
        // copyable.
        kit::core::RunLoop::main().post([spent = std::shared_ptr<kit::core::Timer>(std::move(timerOfDelayScorll_))] {});
    }
    const double w = frame().width();
    const double h = frame().height();
    const QSizeF content = contentSize();
    const QSizeF cell = itemSize();
    QPointF offset = contentOffset();
    auto slideTo = [this](const QPointF& to) {
        View::animate(kEdgeScrollDuration, [this, to] {
            setContentOffset(to, false);
            // Scrolling changes which content point lies under the still finger, so the held cell
            // is centred on it again; otherwise it would drift off with the content.
            if (QMXScorllGridEditItemView* chosen = selectedItemView()) {
                if (pan_)
                    chosen->setCenter(pan_->locationInView(this));
            }
        });
    };
    switch (direction_) {
    case ScrollDirection::Left:
        // One page back, going all the way to 0 when less than a cell would remain. With width 320
        // and cells 80 wide, offset 380 gives 60 and so becomes 0.
        offset.setX(offset.x() - w < cell.width() ? 0 : offset.x() - w);
        slideTo(offset);
        break;
    case ScrollDirection::Right:
        // One page on, snapping to the end when it comes within a cell of it. With content 960,
        // width 320 and cells 80 wide, offset 300 gives 620, beyond 560, so it becomes 640.
        offset.setX(offset.x() + w > content.width() - w - cell.width() ? content.width() - w : offset.x() + w);
        slideTo(offset);
        break;
    case ScrollDirection::Up: {
        // Two rows up, with the same snap at the top. Cells 80 high with a gap of 10 make a step
        // of 180, so offset 240 gives 60 and becomes 0.
        const double y = offset.y() - 2 * (cell.height() + spaceVertical());
        offset.setY(y < cell.height() ? 0 : y);
        setContentOffset(offset, true);
        break;
    }
    case ScrollDirection::Down: {
        // Two rows down. With content 1000, height 600 and that same step, offset 200 gives 380,
        // beyond 320, so it snaps to the end at 400.
        const double y = offset.y() + 2 * (cell.height() + spaceVertical());
        offset.setY(y > content.height() - h - cell.height() ? content.height() - h : y);
        slideTo(offset);
        break;
    }
    case ScrollDirection::None:
        break;
    }
}

void QMXScrollGridEditView::deleteButtonPressed(Control& badge)
{
    // The badge is a direct child of its cell, so its superview tells which cell to delete.
    auto* cell = dynamic_cast<QMXScorllGridEditItemView*>(badge.superview());
    if (!cell || !cell->item())
        return;
    const std::shared_ptr<QMXScrollGridItem> item = cell->item();
    // The delegate can refuse the removal; without a delegate it goes ahead.
    if (TZRGridEditViewDelegate* d = delegate(); d && !d->gridViewShouldRemoveItem(*this, *item))
        return;
    // Not during the badge's own touch: the cell (and the badge) go on the next turn.
    kit::core::RunLoop::main().post([weak = weakFactory_.getWeakPtr(), target = cell->weak(), item] {
        QMXScrollGridEditView* self = weak.get();
        auto* view = static_cast<QMXScorllGridEditItemView*>(target.get());
        if (!self || !view)
            return;
        // The removal runs inside the animation so that the following cells slide into the gap.
        // The completion holds the item itself, as it must still be there for the delegate once
        // the cell and the list have let it go.
        View::animate(kRemoveDuration, [self, view] { self->removeItemView(*view); },
                      [weak = self->weakFactory_.getWeakPtr(), item](bool) {
                          QMXScrollGridEditView* grid = weak.get();
                          if (!grid)
                              return;
                          if (TZRGridEditViewDelegate* d = grid->delegate())
                              d->gridViewDidRemoveItem(*grid, *item);
                      });
    });
}
