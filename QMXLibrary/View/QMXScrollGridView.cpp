/*
 * Turns a list of items into cell views and places them by index in rows or pages. An unset cell
 * list is the sign that cells must be built: reload clears it, and the next layout pass runs
 * loadItemViews, then layoutItems, which ends by sizing the content. Cells belong to the view tree
 * and the list holds them weakly, so a cell that has died drops out of the results. In pages mode
 * a page control is also made and handed to the superview.
 */
#include "QMXLibrary/View/QMXScrollGridView.h"

#include "QMXLibrary/View/QMXScrollGridItem.h"
#include "QMXLibrary/View/QMXScrollGridItemView.h"
#include "kit/ui/PageControl.h"

using namespace kit::ui;

QMXScrollGridView::QMXScrollGridView(const QRectF& frame) : ScrollView(frame)
{
    setBackgroundColor(Qt::transparent);
}

QMXScrollGridView::~QMXScrollGridView() = default;

std::optional<std::vector<QMXScrollGridItemView*>> QMXScrollGridView::arrayOfItemViews() const
{
    if (!itemViews_)
        return std::nullopt;
    std::vector<QMXScrollGridItemView*> views;
    views.reserve(itemViews_->size());
    for (const auto& v : *itemViews_) {
        if (v)
            views.push_back(static_cast<QMXScrollGridItemView*>(v.get()));
    }
    return views;
}

PageControl* QMXScrollGridView::pageControl() const
{
    return static_cast<PageControl*>(pageControl_.get());
}

QMXScrollGridView::LayoutKind QMXScrollGridView::layoutKind() const
{
    // Both kinds need at least one column, which keeps the divisions by numberHorizontal_ and by
    // the page size away from zero.
    if (numberHorizontal_ >= 1 && numberVertical_ == 0)
        return LayoutKind::Rows;
    if (numberHorizontal_ >= 1 && numberVertical_ >= 1)
        return LayoutKind::Pages;
    return LayoutKind::None;
}

void QMXScrollGridView::reload()
{
    if (itemViews_) {
        for (const auto& v : *itemViews_) {
            // The returned owner is dropped, so the cell's destructor can give a custom button
            // back to its item before new cells ask for it.
            if (View* view = v.get())
                view->removeFromSuperview();
        }
    }
    itemViews_.reset();
    setNeedsLayout();
}

void QMXScrollGridView::layoutSubviews()
{
    // Tests for an unset list, not an empty one: with no items loadItemViews leaves an empty list,
    // and later passes do not build again.
    if (!itemViews_) {
        loadItemViews();
        layoutItems();
    }
    ScrollView::layoutSubviews();
}

void QMXScrollGridView::appendItemView(std::unique_ptr<QMXScrollGridItemView> view)
{
    if (!itemViews_)
        itemViews_.emplace();
    itemViews_->push_back(add(std::move(view))->weak());
}

void QMXScrollGridView::loadItemViews()
{
    if (!itemViews_) {
        itemViews_.emplace();
        itemViews_->reserve(items_.size());
    }
    for (const auto& item : items_) {
        auto view = std::make_unique<QMXScrollGridItemView>(item);
        view->setFrame(QRectF(QPointF(0, 0), itemSize_));
        appendItemView(std::move(view));
    }
}

void QMXScrollGridView::layoutItems()
{
    const auto views = arrayOfItemViews();
    if (!views || views->empty())
        return;
    // pointInGridWithIndex reads itemSize_, so it is taken from the first cell before any cell is
    // placed.
    itemSize_ = views->front()->frame().size();
    for (std::size_t i = 0; i < views->size(); ++i) {
        QMXScrollGridItemView* view = (*views)[i];
        view->setIndex(static_cast<long>(i));
        view->setCenter(pointInGridWithIndex(static_cast<long>(i)));
        bringSubviewToFront(view);
    }
    autoContentSize();
}

// Gives the centre of a cell. With 4 x 2 cells per page, a width of 320 and no insets, index 9
// falls on page 1 with k = 1: row 0, column 1, so x = 320 + 1.5 * 80 = 440.
QPointF QMXScrollGridView::pointInGridWithIndex(long index) const
{
    const LayoutKind kind = layoutKind();
    if (kind == LayoutKind::None)
        return QPointF(0, 0);
    const long h = numberHorizontal_;
    const double width = frame().width();
    const double usable = width - inset_.left - inset_.right;
    long page = 0;
    long k = index;
    if (kind == LayoutKind::Pages) {
        page = index / (h * numberVertical_);
        k = index - page * h * numberVertical_;
    }
    const long row = k / h;
    const long column = k % h;
    const double x = page * width + inset_.left + (column + 0.5) * usable / h;
    const double y = inset_.top + (row + 0.5) * itemSize_.height() + row * spaceVertical_;
    return QPointF(x, y);
}

void QMXScrollGridView::autoContentSize()
{
    const auto views = arrayOfItemViews();
    const long n = views ? static_cast<long>(views->size()) : 0;
    const double width = frame().width();
    switch (layoutKind()) {
    case LayoutKind::Pages: {
        const long perPage = numberHorizontal_ * numberVertical_;
        // Rounds up: 9 cells at 8 per page give 1 + 1 = 2 pages.
        const long pages = n / perPage + (n % perPage ? 1 : 0);
        setContentSize(QSizeF(width * pages + 20, 0));
        if (!pageControl_ && !ownedPageControl_)
            ownedPageControl_ = std::make_unique<PageControl>();
        PageControl* control = ownedPageControl_ ? ownedPageControl_.get() : pageControl();
        control->setNumberOfPages(static_cast<int>(pages));
        const QRectF strip(0, frame().height() - 40, width, 40);
        if (View* parent = superview()) {
            control->setFrame(convertRectTo(strip, parent));
            if (ownedPageControl_) {
                // The weak pointer has to be taken before the move empties ownedPageControl_.
                pageControl_ = ownedPageControl_->weak();
                parent->addSubview(std::move(ownedPageControl_));
            }
        } else {
            control->setFrame(strip);
            // With no superview the grid goes on owning the control; a later call that finds one
            // hands it over.
            pageControl_ = control->weak();
        }
        break;
    }
    case LayoutKind::Rows: {
        const long rows = n / numberHorizontal_ + (n % numberHorizontal_ ? 1 : 0);
        // The last row counts a gap too: 2 rows of 80 with gaps of 10 and a top inset of 5 make
        // 185.
        setContentSize(QSizeF(width, inset_.top + rows * itemSize_.height() + rows * spaceVertical_));
        break;
    }
    case LayoutKind::None:
        break;
    }
}
