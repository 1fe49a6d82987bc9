// The scroll grid: layout kinds, cell centres, content size, the page
// control, when cells are rebuilt, and the cell view's button and title.
#include "tests/kit/ui/UiFixture.h"

#include "QMXLibrary/View/QMXScrollGridItem.h"
#include "QMXLibrary/View/QMXScrollGridItemView.h"
#include "QMXLibrary/View/QMXScrollGridView.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

// Target for the items' actions. It keeps the titles in the order the calls arrive, so a missing,
// doubled or stray call shows up in the list.
struct Tapped {
    std::vector<QString> titles;
    void pressed(QMXScrollGridItem& item) { titles.push_back(item.title()); }
};

class QMXScrollGridViewTest : public UiTest {
protected:
    Window window{QRectF(0, 0, 320, 568)};
    // Not owned: the window takes the grid in the constructor and keeps it for the length of the
    // test.
    QMXScrollGridView* grid = nullptr;

    QMXScrollGridViewTest()
    {
        auto g = std::make_unique<QMXScrollGridView>(QRectF(0, 64, 320, 400));
        grid = window.add(std::move(g));
        window.makeKeyAndVisible();
    }
    // A title is the prefix plus the index, so it tells which list and which place a cell came
    // from. The items carry an empty image, a size of 55 by 55 and the number 100, which the cell
    // test meets again as the button's tag.
    static std::vector<std::shared_ptr<QMXScrollGridItem>> items(int n, const QString& prefix = QStringLiteral("项"))
    {
        std::vector<std::shared_ptr<QMXScrollGridItem>> list;
        for (int i = 0; i < n; ++i)
            list.push_back(QMXScrollGridItem::itemWithTitle(prefix + QString::number(i), QString::number(i), Image(),
                                                            QSizeF(55, 55), 100, false, false, QString(), false));
        return list;
    }
    // The menus' settings: rows of four.
    void rowsOfFour()
    {
        grid->setNumberHorizontal(4);
        grid->setSpaceVertical(25);
        grid->setItemSize(QSizeF(75, 70));
        // The order is top, left, bottom, right. In the 320-point grid the sides leave 300, so
        // four columns are 75 wide, exactly the item width.
        grid->setInset(EdgeInsets{15, 10, 0, 10});
    }
    std::vector<QMXScrollGridItemView*> cells()
    {
        // Cells are built by the layout pass, so it has to run before the list is read. A grid
        // without a list gives an empty vector.
        grid->layoutIfNeeded();
        return grid->arrayOfItemViews().value_or(std::vector<QMXScrollGridItemView*>());
    }
};

TEST_F(QMXScrollGridViewTest, RowsOfFourCentreTheCellsAndSizeTheContent)
{
    rowsOfFour();
    grid->setItems(items(9));
    const auto views = cells();
    ASSERT_EQ(views.size(), 9u);
    EXPECT_EQ(grid->layoutKind(), QMXScrollGridView::LayoutKind::Rows);
    // Column centres start at 10 + 75 / 2 = 47.5 and step by 75. Row centres start at 15 + 70 / 2
    // = 50 and step by item height plus spacing, 70 + 25 = 95.
    const double xs[] = {47.5, 122.5, 197.5, 272.5};
    const double ys[] = {50, 145, 240};
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(views[i]->index(), static_cast<long>(i));
        EXPECT_TRUE(Near(views[i]->center(), QPointF(xs[i % 4], ys[i / 4])));
        EXPECT_TRUE(Near(grid->pointInGridWithIndex(static_cast<long>(i)), QPointF(xs[i % 4], ys[i / 4])));
        EXPECT_EQ(views[i]->frame().size(), QSizeF(75, 70));
    }
    // Nine items fill three rows, so the height is the top inset plus three steps: 15 + 3 * 95 =
    // 300.
    EXPECT_EQ(grid->contentSize(), QSizeF(320, 300));
    EXPECT_EQ(grid->pageControl(), nullptr);
}

TEST_F(QMXScrollGridViewTest, RowCountsRoundUp)
{
    rowsOfFour();
    struct Case {
        int items;
        double height;
    };
    // Eight items fill two rows exactly and the ninth opens a third. The -1 marks the empty list,
    // for which the content size must stay as the case before left it.
    for (const Case c : {Case{8, 15 + 2 * 95}, Case{9, 15 + 3 * 95}, Case{1, 15 + 95}, Case{0, -1}}) {
        SCOPED_TRACE(c.items);
        const QSizeF before = grid->contentSize();
        grid->setItems(items(c.items));
        // The grid lives on through the loop, and after the first layout new items only take
        // effect with a reload.
        grid->reload();
        cells();
        EXPECT_EQ(grid->contentSize().height(), c.height < 0 ? before.height() : c.height);
    }
}

TEST_F(QMXScrollGridViewTest, PagesGoRightWithAPageControlBelowTheGrid)
{
    // Four columns by two rows give eight places a page, so ten items need two pages and item 9
    // takes place 9 - 8 = 1 of the second. With no inset set a column is 80 wide, which puts that
    // centre at 80 + 40 = 120 within the page.
    grid->setNumberHorizontal(4);
    grid->setNumberVertical(2);
    grid->setItemSize(QSizeF(75, 70));
    grid->setItems(items(10));
    const auto views = cells();
    ASSERT_EQ(views.size(), 10u);
    EXPECT_EQ(grid->layoutKind(), QMXScrollGridView::LayoutKind::Pages);
    EXPECT_EQ(grid->contentSize().width(), 2 * 320 + 20);
    // Item 9: page 1, row 0, column 1.
    EXPECT_TRUE(Near(views[9]->center(), QPointF(320 + 120, 35)));
    PageControl* pages = grid->pageControl();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->numberOfPages(), 2);
    // The page control is a sibling of the grid and not its child, so it stays put while the pages
    // scroll. Its frame is in window coordinates: the lowest 40 points of the grid's own frame.
    EXPECT_EQ(pages->superview(), &window);
    EXPECT_TRUE(Near(pages->frame(), QRectF(0, 64 + 400 - 40, 320, 40)));
}

TEST_F(QMXScrollGridViewTest, WithoutColumnsNothingIsLaidOut)
{
    // An odd size set beforehand shows that the layout leaves the content size alone when no
    // column count is given.
    grid->setContentSize(QSizeF(11, 22));
    grid->setItemSize(QSizeF(75, 70));
    grid->setItems(items(3));
    for (QMXScrollGridItemView* v : cells())
        EXPECT_TRUE(Near(v->center(), QPointF(0, 0)));
    EXPECT_EQ(grid->layoutKind(), QMXScrollGridView::LayoutKind::None);
    EXPECT_EQ(grid->contentSize(), QSizeF(11, 22));
}

TEST_F(QMXScrollGridViewTest, NewItemsShowOnlyAfterReload)
{
    rowsOfFour();
    grid->setItems(items(2, QStringLiteral("旧")));
    ASSERT_EQ(cells().size(), 2u);
    grid->setItems(items(3, QStringLiteral("新")));
    // Without this the next layout could be skipped, and the check would not show that a real pass
    // keeps the old cells.
    grid->setNeedsLayout();
    auto views = cells();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->titleView()->text(), "旧0");
    grid->reload();
    views = cells();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0]->titleView()->text(), "新0");
    // The list of cells alone would not reveal old ones left behind as subviews, so the grid's
    // children are counted too: 3, not 2 + 3.
    std::size_t inGrid = 0;
    for (View* v : grid->subviews())
        inGrid += dynamic_cast<QMXScrollGridItemView*>(v) != nullptr;
    EXPECT_EQ(inGrid, 3u);
}

TEST_F(QMXScrollGridViewTest, ACellCentresItsSquareButtonWithTheTitleBelow)
{
    rowsOfFour();
    grid->setItems(items(1));
    auto views = cells();
    ASSERT_EQ(views.size(), 1u);
    QMXScrollGridItemView* cell = views[0];
    cell->layoutIfNeeded();
    ASSERT_NE(cell->button(), nullptr);
    // The 55-point button is centred in the 75 by 70 cell: (75 - 55) / 2 = 10 and (70 - 55) / 2 =
    // 7.5.
    EXPECT_TRUE(Near(cell->button()->frame(), QRectF(10, 7.5, 55, 55)));
    EXPECT_EQ(cell->button()->tag(), 100);
    EXPECT_TRUE(cell->button()->currentBackgroundImage().isNull());  // no image: a blank button
    // The title starts 2 points under the button, at 7.5 + 55 + 2 = 64.5, and is 5 points wider
    // than the cell on either side.
    EXPECT_TRUE(Near(cell->titleView()->frame(), QRectF(-5, 64.5, 85, 16)));
    EXPECT_EQ(cell->titleView()->font().pixelSize(), 13);
    EXPECT_EQ(cell->titleView()->text(), "项0");

    cell->setSelected(true);
    cell->layoutIfNeeded();
    // Selecting enlarges the button to 55 * 1.4 = 77 about the same centre, (37.5, 35), so it
    // reaches past the cell's edges.
    EXPECT_TRUE(Near(cell->button()->frame(), QRectF(37.5 - 38.5, 35 - 38.5, 77, 77)));
}

TEST_F(QMXScrollGridViewTest, ATapSendsTheItemToALivingTargetOnly)
{
    rowsOfFour();
    auto list = items(2);
    Tapped tapped;
    kit::core::WeakPtrFactory<Tapped> factory{&tapped};
    list[0]->setTarget(factory.getWeakPtr(), &Tapped::pressed);
    grid->setItems(list);
    const auto views = cells();
    window.layoutIfNeededTree();
    kit::test::TouchDriver touch(window);
    touch.tap(*views[0]->button());
    touch.tap(*views[1]->button());  // no action
    advance(1);
    EXPECT_EQ(tapped.titles, std::vector<QString>{"项0"});
    // From here the item's target counts as gone although the object still exists, so a further
    // tap must not add a title.
    factory.invalidateWeakPtrs();
    touch.tap(*views[0]->button());
    advance(1);
    EXPECT_EQ(tapped.titles.size(), 1u);
}

TEST_F(QMXScrollGridViewTest, AnItemsOwnButtonIsShownAndSurvivesARebuild)
{
    rowsOfFour();
    auto list = items(1);
    auto own = std::make_unique<Button>();
    // Ownership moves to the item below, and the raw pointer stays to compare identities.
    Button* raw = own.get();
    raw->setBackgroundImage(Image::filled(QSizeF(4, 4), Qt::red));
    list[0]->setCustomButton(std::move(own));
    grid->setItems(list);
    auto views = cells();
    views[0]->layoutIfNeeded();
    EXPECT_EQ(views[0]->button(), raw);
    grid->reload();
    views = cells();
    views[0]->layoutIfNeeded();
    // The reload replaces the cell that showed the button. The same pointer coming back means the
    // button outlived that cell and was not copied.
    EXPECT_EQ(views[0]->button(), raw);
    EXPECT_EQ(list[0]->customButton(), raw);
}

}  // namespace
