#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Types.h"

#include <QPointF>
#include <QSizeF>

#include <memory>
#include <optional>
#include <vector>

class QMXScrollGridItem;
class QMXScrollGridItemView;

namespace kit::ui {
class PageControl;
}

// A scroll view of icon cells: rows of `numberHorizontal` cells going down
// (numberVertical 0), or pages of numberHorizontal x numberVertical cells
// going right with a page control under the grid (in its superview, so it
// stays put). The cells are built at the first layout pass and after
// `reload`, never on their own: setItems alone changes nothing on screen.
class QMXScrollGridView : public kit::ui::ScrollView {
public:
    enum class LayoutKind { None = 0, Pages = 1, Rows = 2 };

    explicit QMXScrollGridView(const QRectF& frame = QRectF());
    ~QMXScrollGridView() override;
    QString className() const override { return QStringLiteral("QMXScrollGridView"); }

    const std::vector<std::shared_ptr<QMXScrollGridItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<QMXScrollGridItem>> items) { items_ = std::move(items); }
    // The cell views in grid order; none until built.
    std::optional<std::vector<QMXScrollGridItemView*>> arrayOfItemViews() const;

    double spaceHorizontal() const { return spaceHorizontal_; }
    void setSpaceHorizontal(double s) { spaceHorizontal_ = s; }
    double spaceVertical() const { return spaceVertical_; }
    void setSpaceVertical(double s) { spaceVertical_ = s; }
    long numberHorizontal() const { return numberHorizontal_; }
    void setNumberHorizontal(long n) { numberHorizontal_ = n; }
    long numberVertical() const { return numberVertical_; }
    void setNumberVertical(long n) { numberVertical_ = n; }
    const QSizeF& itemSize() const { return itemSize_; }
    void setItemSize(const QSizeF& s) { itemSize_ = s; }
    const kit::ui::EdgeInsets& inset() const { return inset_; }
    void setInset(const kit::ui::EdgeInsets& i) { inset_ = i; }
    kit::ui::PageControl* pageControl() const;
    LayoutKind layoutKind() const;

    // Drops every cell view; the next pass builds them from the items.
    void reload();
    void layoutSubviews() override;
    virtual void loadItemViews();
    void layoutItems();
    void autoContentSize();
    QPointF pointInGridWithIndex(long index) const;

protected:
    // Puts a cell view at the end of the grid's list (and into the grid).
    void appendItemView(std::unique_ptr<QMXScrollGridItemView> view);
    bool hasItemViews() const { return itemViews_.has_value(); }
    // The cell list itself, for grids that reorder or drop cells.
    std::optional<std::vector<kit::core::WeakPtr<kit::ui::View>>>& itemViewSlots() { return itemViews_; }

private:
    std::vector<std::shared_ptr<QMXScrollGridItem>> items_;
    std::optional<std::vector<kit::core::WeakPtr<kit::ui::View>>> itemViews_;
    double spaceHorizontal_ = 0;
    double spaceVertical_ = 0;
    long numberHorizontal_ = 0;
    long numberVertical_ = 0;
    QSizeF itemSize_{0, 0};
    kit::ui::EdgeInsets inset_;
    kit::core::WeakPtr<kit::ui::View> pageControl_;
    // Until the grid has a superview to put it in.
    std::unique_ptr<kit::ui::PageControl> ownedPageControl_;
};
