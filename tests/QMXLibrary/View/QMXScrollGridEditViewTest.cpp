// The editable grid driven by touches on the manual clock: edit mode, moves,
// edge scrolls, page snaps and deletes with the delegate's say.
#include "tests/kit/ui/UiFixture.h"

#include "QMXLibrary/View/QMXScorllGridEditItemView.h"
#include "QMXLibrary/View/QMXScrollGridEditView.h"
#include "QMXLibrary/View/QMXScrollGridItem.h"
#include "QMXLibrary/View/TZRGridEditViewDelegate.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/Layer.h"
#include "kit/ui/LongPressGestureRecognizer.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

// Writes questions and notices into one list, so a test can check their order as well as their
// number.
struct Recorder : TZRGridEditViewDelegate {
    bool allowRemove = true;
    std::vector<QString> events;
    bool gridViewShouldRemoveItem(QMXScrollGridEditView&, QMXScrollGridItem& item) override
    {
        events.push_back("should " + item.title());
        return allowRemove;
    }
    void gridViewDidRemoveItem(QMXScrollGridEditView&, QMXScrollGridItem& item) override
    {
        events.push_back("removed " + item.title());
    }
    void gridViewDidInsertItem(QMXScrollGridEditView&, QMXScrollGridItem& moved, QMXScrollGridItem& to) override
    {
        events.push_back("moved " + moved.title() + " to " + to.title());
    }
};

class QMXScrollGridEditViewTest : public UiTest {
protected:
    // Declared before touch, which is built with a reference to it.
    Window window{QRectF(0, 0, 320, 568)};
    // The window owns the grid; this is a plain pointer for the tests, null until build() has run.
    QMXScrollGridEditView* grid = nullptr;
    Recorder recorder;
    kit::test::TouchDriver touch{window};

    // Cells "0".."n-2" editable (removable but the first), the last one fixed ("+").
    void build(int n, double height = 300, long rowsPerPage = 0)
    {
        auto g = std::make_unique<QMXScrollGridEditView>(QRectF(0, 64, 320, height));
        grid = window.add(std::move(g));
        grid->setNumberHorizontal(4);
        // Zero gives one grid that scrolls down, and a positive number gives pages side by side.
        grid->setNumberVertical(rowsPerPage);
        grid->setSpaceVertical(25);
        // Four cells of 75 and the two side insets of 10 fill the 320 points exactly. Rows are 70
        // + 25 = 95 apart, starting 15 below the top.
        grid->setItemSize(QSizeF(75, 70));
        grid->setInset(EdgeInsets{15, 10, 0, 10});
        std::vector<std::shared_ptr<QMXScrollGridItem>> items;
        for (int i = 0; i < n; ++i) {
            const bool fixed = i == n - 1;
            items.push_back(QMXScrollGridItem::itemWithTitle(fixed ? QStringLiteral("+") : QString::number(i),
                                                             QString::number(i), Image(), QSizeF(55, 55), 100, !fixed,
                                                             !fixed && i != 0, QString(), false));
        }
        grid->setItems(items);
        grid->setDelegate(&recorder);
        window.makeKeyAndVisible();
        window.layoutIfNeededTree();
        // Lays out the inside of the cells too, since iconOf reads the frame of a button within
        // them.
        for (QMXScorllGridEditItemView* c : cells())
            c->layoutIfNeeded();
    }
    // Reads the grid's list afresh on each call. Moves and deletes change it, so an index stands
    // for whatever cell is there now. The cast holds because this grid builds its cells as edit
    // views.
    std::vector<QMXScorllGridEditItemView*> cells() const
    {
        std::vector<QMXScorllGridEditItemView*> out;
        for (QMXScrollGridItemView* v : grid->arrayOfItemViews().value_or(std::vector<QMXScrollGridItemView*>()))
            out.push_back(static_cast<QMXScorllGridEditItemView*>(v));
        return out;
    }
    // The cell's icon centre in window points.
    QPointF iconOf(std::size_t i) const
    {
        // Touches are given in window points, so the centre is converted from the cell's own
        // coordinates, which also takes scrolling into account.
        const auto c = cells()[i];
        return c->convertPointTo(c->button()->frame().center(), &window);
    }
    QPointF slotOf(long index) const { return grid->convertPointTo(grid->pointInGridWithIndex(index), &window); }
    QStringList itemTitles() const
    {
        QStringList out;
        for (const auto& item : grid->items())
            out << item->title();
        return out;
    }
    // Joins a cell's title with the index it stores, so a cell in the right place with a stale
    // index still fails the comparison.
    QStringList cellTitles() const
    {
        QStringList out;
        for (QMXScorllGridEditItemView* c : cells())
            out << c->item()->title() + ":" + QString::number(c->index());
        return out;
    }
    void edit()
    {
        // Cell 1 is editable in the grids built here. A failed ASSERT leaves this helper but not
        // the test that called it.
        touch.longPress(iconOf(1), 0.6);
        advance(0.5);
        ASSERT_TRUE(grid->isEditing());
    }
    bool shakes(std::size_t i) const
    {
        return cells()[i]->layer().animationForKey(QMXScorllGridEditItemView::kShakeAnimationKey) != nullptr;
    }
};

TEST_F(QMXScrollGridEditViewTest, ALongPressStartsEditModeAndATapOnNothingEndsIt)
{
    build(4);
    // Kept to check later that leaving edit mode puts back this very recognizer and not a new one.
    LongPressGestureRecognizer* press = cells()[1]->longPressGestureRecognizer();
    edit();
    const auto c = cells();
    EXPECT_TRUE(shakes(0));
    EXPECT_TRUE(c[0]->buttonOfDelete()->isHidden());  // editable, not removable
    EXPECT_FALSE(c[1]->buttonOfDelete()->isHidden());
    EXPECT_FALSE(c[1]->buttonOfDelete()->currentBackgroundImage().isNull());
    EXPECT_TRUE(Near(c[1]->buttonOfDelete()->center(), c[1]->button()->frame().topLeft()));
    EXPECT_FALSE(shakes(3));  // the fixed cell
    EXPECT_TRUE(c[3]->buttonOfDelete()->isHidden());
    // In edit mode the cells give up their long press and the grid's scrolling pan is off, so that
    // drags can move cells.
    EXPECT_TRUE(cells()[1]->gestureRecognizers().empty());
    EXPECT_FALSE(grid->panGestureRecognizer()->isEnabled());

    // The single row ends at 15 + 70 = 85, so y = 280 hits no cell.
    touch.tap(grid->convertPointTo(QPointF(160, 280), &window));
    advance(1);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_FALSE(shakes(0));
    EXPECT_TRUE(grid->panGestureRecognizer()->isEnabled());
    ASSERT_EQ(cells()[1]->gestureRecognizers().size(), 1u);
    EXPECT_EQ(cells()[1]->gestureRecognizers()[0], press);

    // Read after the first session has ended. The second one must use the same two recognizers
    // again, or each session would add another pair.
    auto* tap = grid->singleTapRecognizer();
    auto* pan = grid->panRecognizer();
    edit();
    EXPECT_EQ(grid->singleTapRecognizer(), tap);
    EXPECT_EQ(grid->panRecognizer(), pan);
}

TEST_F(QMXScrollGridEditViewTest, DraggingOneCellOntoAnotherShiftsTheCellsBetween)
{
    build(6);  // 0 1 2 3 4 +
    edit();
    // The final false keeps the finger down, so the cells can shift while the drag is held and the
    // lift is a step of its own.
    touch.drag(iconOf(1), iconOf(4), 0.5, 10, false);
    advance(0.5);
    touch.up(iconOf(4));
    advance(1);
    EXPECT_EQ(cellTitles(), (QStringList{"0:0", "2:1", "3:2", "4:3", "1:4", "+:5"}));
    EXPECT_EQ(itemTitles(), (QStringList{"0", "2", "3", "4", "1", "+"}));  // the fixed cell stays
    // The lifted cell must come to rest in its slot and not where the finger left it.
    EXPECT_TRUE(Near(cells()[4]->center(), grid->pointInGridWithIndex(4)));
    EXPECT_FALSE(cells()[4]->isSelected());
    EXPECT_EQ(grid->selectedItemView(), nullptr);
    ASSERT_FALSE(recorder.events.empty());
    // Just the last event is compared, so moves reported on the way there don't matter.
    EXPECT_EQ(recorder.events.back(), "moved 1 to 4");

    // And back.
    touch.drag(iconOf(4), iconOf(1), 0.5, 10, false);
    advance(0.5);
    touch.up(iconOf(1));
    advance(1);
    EXPECT_EQ(cellTitles(), (QStringList{"0:0", "1:1", "2:2", "3:3", "4:4", "+:5"}));
}

TEST_F(QMXScrollGridEditViewTest, TheFixedCellIsNeitherPickedUpNorATarget)
{
    build(4);
    edit();
    // Starts on the fixed cell, so nothing is picked up although the finger ends on a movable one.
    touch.drag(iconOf(3), iconOf(0), 0.5);
    advance(1);
    EXPECT_EQ(cellTitles(), (QStringList{"0:0", "1:1", "2:2", "+:3"}));
    // Below the row, then up onto the fixed cell only.
    const QPointF below = iconOf(0) + QPointF(0, 100);
    touch.drag(iconOf(0), below, 0.2, 4, false);
    // Goes sideways below the only row. A straight path would cross cells 1 and 2, which are valid
    // targets and would cause a move.
    touch.move(QPointF(iconOf(3).x(), below.y()));
    advance(0.1);
    touch.move(iconOf(3));
    advance(0.5);
    touch.up(iconOf(3));
    advance(1);
    EXPECT_EQ(cellTitles(), (QStringList{"0:0", "1:1", "2:2", "+:3"}));
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(QMXScrollGridEditViewTest, HeldNearTheBottomTheGridScrollsTwoRowsAfterAPauseAndStopsAtTheEnd)
{
    build(17, 200);  // five rows: content 15 + 5 * 95 = 490
    ASSERT_EQ(grid->contentSize().height(), 490);
    edit();
    const QPointF from = iconOf(1);
    // 20 points above the bottom edge of the 200-point grid.
    const QPointF nearBottom = grid->convertPointTo(QPointF(160, 180), &window);
    touch.drag(from, nearBottom, 0.01, 1, false);
    touch.move(nearBottom + QPointF(1, 0));
    EXPECT_EQ(grid->scrollDirection(), QMXScrollGridEditView::ScrollDirection::Down);
    EXPECT_TRUE(grid->hasPendingEdgeScroll());
    // Short of the pause, so the offset must not have changed. The next half second takes the
    // total to 1.9, enough for the pause and the scroll.
    advance(1.4);
    EXPECT_EQ(grid->contentOffset().y(), 0);
    advance(0.5);
    EXPECT_EQ(grid->contentOffset().y(), 2 * (70 + 25));
    EXPECT_FALSE(grid->hasPendingEdgeScroll());
    // Another move inside the zone: the next scroll stops at the end.
    const QPointF there = grid->convertPointTo(QPointF(160, grid->contentOffset().y() + 180), &window);
    touch.move(there);
    advance(2);
    // Two more rows would lead to 190 + 190 = 380, but the last full view starts at 290.
    EXPECT_EQ(grid->contentOffset().y(), 490 - 200);
    touch.up(there);
    advance(1);
}

TEST_F(QMXScrollGridEditViewTest, LiftingAPanInAPagedGridSnapsToTheNearerPage)
{
    build(12, 300, 1);  // pages of four: three pages
    ASSERT_EQ(grid->contentSize().width(), 3 * 320 + 20);
    edit();
    // Converted once, before any scrolling, so it stays the same place on screen for all three
    // drags. The only row ends at y = 85, so a drag from here pans the grid and picks up no cell.
    const QPointF start = grid->convertPointTo(QPointF(160, 250), &window);  // below the cells
    // An offset of about 200 is past 160, half of the 320-point page, so it goes on to 320.
    touch.drag(start, start - QPointF(200, 0), 0.3);  // past half a page
    advance(1);
    EXPECT_NEAR(grid->contentOffset().x(), 320, 1e-6);
    // About 320 + 100 = 420 stays below the halfway mark at 480 and falls back to 320.
    touch.drag(start, start - QPointF(100, 0), 0.3);  // not past half of the next
    advance(1);
    EXPECT_NEAR(grid->contentOffset().x(), 320, 1e-6);
    // About 320 - 250 = 70 is nearer to 0 than to 320.
    touch.drag(start, start + QPointF(250, 0), 0.3);  // back past half
    advance(1);
    EXPECT_NEAR(grid->contentOffset().x(), 0, 1e-6);
}

TEST_F(QMXScrollGridEditViewTest, ABadgeRemovesItsCellUnlessTheDelegateSaysNo)
{
    build(4);
    // Three cells need one row just as four do, so a delete here must leave the content size
    // alone.
    const QSizeF content = grid->contentSize();
    edit();
    recorder.allowRemove = false;
    Button* badge = cells()[1]->buttonOfDelete();
    touch.tap(*badge);
    advance(1);
    EXPECT_EQ(cells().size(), 4u);
    // A refusal ends the matter: the question is recorded, no removal follows and the cells stay.
    EXPECT_EQ(recorder.events, (std::vector<QString>{"should 1"}));

    recorder.allowRemove = true;
    touch.tap(*cells()[1]->buttonOfDelete());
    advance(1);
    // The cells behind the gap move up and take new indexes, the fixed one included.
    EXPECT_EQ(cellTitles(), (QStringList{"0:0", "2:1", "+:2"}));
    EXPECT_EQ(itemTitles(), (QStringList{"0", "2", "+"}));
    EXPECT_TRUE(Near(cells()[1]->center(), grid->pointInGridWithIndex(1)));
    EXPECT_EQ(recorder.events.back(), "removed 1");
    EXPECT_EQ(grid->contentSize(), content);
    // Deleting doesn't leave edit mode, so further badges can be tapped.
    EXPECT_TRUE(grid->isEditing());
}

}  // namespace
