/*
 * Checks the pull-to-refresh header, the load-more footer and the sticky header on a table, mostly
 * by moving a simulated finger. A pull takes a view from Stopped through Pulling to Release;
 * letting go there calls the handler and holds the view in Loading until the owner reports the
 * end, after which it slides back and stops. The fixture counts handler calls in refreshes_ and
 * loads_ and moves time with advance(). Page number, no-more flag and busy flags sit on the scroll
 * view, so they exist without a pull view.
 */
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "QMXLibrary/Additions/TZRPullToRefresh.h"
#include "QMXLibrary/Additions/UIScrollViewRemoveKVO.h"
#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"
#include "QMXLibrary/Additions/UIScrollViewViscidity.h"
#include "QMXLibrary/Additions/UIScrollViewViscidityView.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <ostream>

using namespace kit::ui;
using Pull = UIScrollViewTZRPullToRefresh;
using State = TZRPullToRefresh::State;

// The name table is indexed by the state's number, so it has to keep the order of the enum. A
// value outside the table prints as a question mark.
void PrintTo(State s, std::ostream* os)
{
    static const char* const names[] = {"?", "Stopped", "Pulling", "Release", "Loading", "Loaded", "AllLoaded"};
    const auto i = static_cast<unsigned>(s);
    *os << (i < 7 ? names[i] : "?");
}

namespace {

class Rows : public TableViewDataSource {
public:
    // Tests may change this, but have to call reloadData() for the table to notice.
    int rows = 20;
    int numberOfRows(TableView&, int) override { return rows; }
    std::unique_ptr<TableViewCell> cellForRow(TableView& t, IndexPath ip) override
    {
        auto c = t.dequeueReusableCell(QStringLiteral("row"));
        // A cell is made when none can be reused, and the text is set either way because a reused
        // cell still shows its old row.
        if (!c)
            c = std::make_unique<TableViewCell>(QStringLiteral("row"));
        c->textLabel()->setText(QStringLiteral("交易记录 第%1笔").arg(ip.row + 1));
        return c;
    }
};

// A full-screen table of 20 rows of 44 points (content 880 high, so the
// content's end is at offset 312), with the list screens' texts.
class PullToRefreshTest : public UiTest {
protected:
    PullToRefreshTest()
    {
        window_.setRootViewController(std::make_unique<ViewController>());
        window_.makeKeyAndVisible();
        auto table = std::make_unique<TableView>(QRectF(0, 0, 320, 568));
        table->setDataSource(&rows_);
        table_ = window_.rootViewController()->view()->add(std::move(table));
        table_->reloadData();
        table_->layoutTree();
    }

    // Setting the handler creates the header, so it comes first: text setters called without a
    // header are ignored.
    void addHeader()
    {
        Pull::setPullToRefreshHandler(*table_, [this] { ++refreshes_; });
        Pull::setPullToRefreshViewBackgroundColor(*table_, Qt::transparent);
        Pull::setPullToRefreshViewPullingText(*table_, QStringLiteral("下拉刷新..."));
        Pull::setPullToRefreshViewReleaseText(*table_, QStringLiteral("释放立即刷新..."));
        Pull::setPullToRefreshViewLoadingText(*table_, QStringLiteral("加载中..."));
        Pull::setPullToRefreshViewLoadedText(*table_, QStringLiteral("刷新完成!"));
        table_->layoutTree();
    }
    // The same order as in addHeader(): the handler creates the footer, then the texts reach it.
    void addFooter()
    {
        Pull::setPullToLoadMoreHandler(*table_, [this] { ++loads_; });
        Pull::setPullToLoadMoreViewPullingText(*table_, QStringLiteral("上拉加载更多..."));
        Pull::setPullToLoadMoreViewReleaseText(*table_, QStringLiteral("释放立即加载..."));
        Pull::setPullToLoadMoreViewLoadingText(*table_, QStringLiteral("加载中..."));
        Pull::setPullToLoadMoreViewLoadedText(*table_, QStringLiteral("完成!"));
        table_->layoutTree();
    }
    // Valid only after addHeader(), since the pointer is dereferenced without a check; footer()
    // needs addFooter() in the same way.
    TZRPullToRefresh& header() { return *Pull::pullToRefreshView(*table_); }
    TZRPullToRefresh& footer() { return *Pull::pullToLoadMoreView(*table_); }
    double offset() const { return table_->contentOffset().y(); }

    // The finger goes down and moves the content until the offset is at y.
    void pressAndPullTo(double y)
    {
        // The offset at touch-down is the base for later moves, so pullTo() takes absolute offsets
        // however many moves a test makes.
        from_ = offset();
        touch_.down(kFinger);
        pullTo(y);
    }
    // The content follows the finger, so a smaller offset needs a lower finger: from offset 0 to
    // -30 the finger goes from 300 to 330.
    void pullTo(double y) { touch_.move(kFinger + QPointF(0, from_ - y)); }
    // Lifts the finger and lets the spring-back and the pull views' animations run.
    void release(double settle = 1)
    {
        // The finger is lifted at the point that matches the current offset, so the lift itself
        // does not scroll.
        touch_.up(kFinger + QPointF(0, from_ - offset()));
        advance(settle);
    }
    // m11 is the cosine of the angle: 1 for an unturned arrow, -1 for one turned by half a circle.
    static double rotation(const View& v) { return v.transform().m11(); }

    static constexpr QPointF kFinger{160, 300};
    Window window_;
    Rows rows_;
    TableView* table_ = nullptr;
    // Built from window_, so it has to be declared after it.
    kit::test::TouchDriver touch_{window_};
    double from_ = 0;
    int refreshes_ = 0;
    int loads_ = 0;
};

struct HeaderRow {
    const char* name;
    // At rest the table sits at minus this inset, and the header lies another 60 points above the
    // content.
    double insetTop;
    double pulling;   // an offset that shows the pulling text
    double release;   // an offset past the threshold
    // Both rows fit -60 - 2 * insetTop: -60 without an inset, and -60 - 128 = -188 with 64. The
    // release offset lies one point further, at -61 and -189, and the pulling offset 30 points
    // from rest.
    double loading;   // where the loading header rests
};
void PrintTo(const HeaderRow& r, std::ostream* os) { *os << r.name; }

class HeaderCycleTest : public PullToRefreshTest, public ::testing::WithParamInterface<HeaderRow> {};

TEST_P(HeaderCycleTest, PullPastTheThresholdAndLetGoRefreshesOnceThenReturnsToRest)
{
    const HeaderRow& row = GetParam();
    table_->setContentInset(EdgeInsets{row.insetTop, 0, 0, 0});
    // Starts the table at its rest position, so that the pull is measured from there.
    table_->setContentOffset(QPointF(0, -row.insetTop));
    addHeader();
    EXPECT_EQ(header().frame().y(), -60 - row.insetTop);

    pressAndPullTo(row.pulling);
    EXPECT_EQ(header().state(), State::Pulling);
    EXPECT_EQ(header().titleLabel()->text(), QStringLiteral("下拉刷新..."));
    // The same touch goes on, so the header passes from Pulling to Release without a lift, and the
    // handler must still be waiting.
    pullTo(row.release);
    EXPECT_EQ(header().state(), State::Release);
    EXPECT_EQ(header().titleLabel()->text(), QStringLiteral("释放立即刷新..."));
    EXPECT_NEAR(rotation(*header().arrow()), -1, 1e-9);  // turned by pi
    EXPECT_EQ(refreshes_, 0);

    release();
    EXPECT_EQ(header().state(), State::Loading);
    EXPECT_EQ(refreshes_, 1);
    // The header stays in view while loading; the table goes back to rest after refreshFinished().
    EXPECT_EQ(offset(), row.loading);
    EXPECT_EQ(header().titleLabel()->text(), QStringLiteral("加载中..."));
    EXPECT_TRUE(header().activityIndicatorView()->isAnimating());
    EXPECT_TRUE(Pull::isRefresh(*table_));
    EXPECT_FALSE(Pull::isLoadMore(*table_));
    // Loading ignores scrolling.
    table_->setContentOffset(QPointF(0, row.loading + 20));
    table_->setContentOffset(QPointF(0, row.loading));
    EXPECT_EQ(header().state(), State::Loading);
    EXPECT_EQ(refreshes_, 1);

    Pull::refreshFinished(*table_);
    EXPECT_EQ(header().titleLabel()->text(), QStringLiteral("刷新完成!"));
    // The text after the prefix depends on the clock, so the test checks that something follows it
    // but not what.
    EXPECT_TRUE(header().dateLabel()->text().startsWith(QStringLiteral("上次更新时间：")));
    EXPECT_GT(header().dateLabel()->text().size(), QStringLiteral("上次更新时间：").size());
    EXPECT_EQ(header().titleLabel()->frame().y(), 12);
    EXPECT_FALSE(header().activityIndicatorView()->isAnimating());
    advance(1);
    // The texts change inside refreshFinished(), but the way back is animated, so offset and state
    // are checked after the clock has moved.
    EXPECT_EQ(offset(), -row.insetTop);
    EXPECT_EQ(header().state(), State::Stopped);
    EXPECT_EQ(refreshes_, 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, HeaderCycleTest,
                         ::testing::Values(HeaderRow{"InsetTop0", 0, -30, -61, -60},
                                           HeaderRow{"InsetTop64", 64, -94, -189, -188}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PullToRefreshTest, LettingGoShortOfTheThresholdDoesNotRefresh)
{
    addHeader();
    pressAndPullTo(-40);
    EXPECT_EQ(header().state(), State::Pulling);
    release();
    EXPECT_EQ(refreshes_, 0);
    EXPECT_EQ(offset(), 0);
    EXPECT_EQ(header().state(), State::Stopped);
}

// The state follows the current offset, not the furthest one reached: -70 passes the threshold of
// -60, yet letting go at -30 does not refresh.
TEST_F(PullToRefreshTest, FallingBackFromReleaseToPullingStillNeedsTheThreshold)
{
    addHeader();
    pressAndPullTo(-30);
    pullTo(-70);
    EXPECT_EQ(header().state(), State::Release);
    pullTo(-30);
    EXPECT_EQ(header().state(), State::Pulling);
    release();
    EXPECT_EQ(refreshes_, 0);
    EXPECT_EQ(header().state(), State::Stopped);
}

// No finger is involved: handler, state and offset are all in place when the call returns, with no
// time advanced.
TEST_F(PullToRefreshTest, TriggerRefreshLoadsAtOnce)
{
    addHeader();
    header().triggerRefresh();
    EXPECT_EQ(refreshes_, 1);
    EXPECT_EQ(header().state(), State::Loading);
    EXPECT_EQ(offset(), -60);
}

// A load that ends while the header is still sliding into place returns
// only after the slide, 0.35 s later.
TEST_F(PullToRefreshTest, LoadedDuringTheSlideReturnsAfterIt)
{
    addHeader();
    header().triggerRefresh();
    // The refresh has to end while the slide runs, or the delayed return would not be tested. The
    // query takes no scroll view, so its answer is not tied to this header.
    ASSERT_TRUE(TZRPullToRefresh::isScrollViewAnimation());
    Pull::refreshFinished(*table_);
    EXPECT_EQ(header().state(), State::Loaded);
    // 0.2 is short of the 0.35 wait, so the header has not moved; the next step brings the total
    // to 0.4 and the table is back at 0.
    advance(0.2);
    EXPECT_EQ(offset(), -60);
    advance(0.2);
    EXPECT_EQ(offset(), 0);
    EXPECT_EQ(header().state(), State::Stopped);
    advance(1);
    EXPECT_FALSE(TZRPullToRefresh::isScrollViewAnimation());
    EXPECT_EQ(header().arrow()->alpha(), 0);
}

TEST_F(PullToRefreshTest, DateLineWithoutADate)
{
    addHeader();
    // Without a date the line says Never when no prefix is given, and is empty when one is.
    header().setLastUpdatedDate(std::nullopt);
    EXPECT_EQ(header().dateLabel()->text(), QStringLiteral("Never"));
    header().setLastUpdatedDate(std::nullopt, QStringLiteral("上次更新时间："));
    EXPECT_EQ(header().dateLabel()->text(), QString());
}

// The footer mirrors the header at the content's end: rest is 880 - 568 = 312 and the threshold
// 312 + 60 = 372, so 342 shows Pulling and 373 shows Release.
TEST_F(PullToRefreshTest, FooterLoadsTheNextPageAndReturnsToTheContentsEnd)
{
    addFooter();
    EXPECT_FALSE(footer().isHidden());
    EXPECT_EQ(footer().frame().y(), 880);
    table_->setContentOffset(QPointF(0, 312));
    pressAndPullTo(342);
    EXPECT_EQ(footer().state(), State::Pulling);
    EXPECT_EQ(footer().titleLabel()->text(), QStringLiteral("上拉加载更多..."));
    // The footer's arrow is already turned while pulling, whereas the header's turns on reaching
    // Release.
    EXPECT_NEAR(rotation(*footer().arrow()), -1, 1e-9);
    pullTo(373);
    EXPECT_EQ(footer().state(), State::Release);
    EXPECT_EQ(footer().titleLabel()->text(), QStringLiteral("释放立即加载..."));
    release();
    EXPECT_EQ(loads_, 1);
    EXPECT_EQ(footer().state(), State::Loading);
    EXPECT_EQ(offset(), 372);
    EXPECT_TRUE(Pull::isLoadMore(*table_));
    EXPECT_FALSE(Pull::isRefresh(*table_));

    // The flag is set before loadMoreFinished(), which reads it to choose between the usual return
    // and the AllLoaded state.
    Pull::setNoMore(*table_, false);
    Pull::loadMoreFinished(*table_);
    EXPECT_EQ(footer().titleLabel()->text(), QStringLiteral("完成!"));
    // The offset is back at once, with no time advanced; the state reaches Stopped later.
    EXPECT_EQ(offset(), 312);
    advance(1);
    EXPECT_EQ(footer().state(), State::Stopped);
    EXPECT_EQ(loads_, 1);
}

TEST_F(PullToRefreshTest, AllLoadedFooterSaysSoAndNeverLoadsAgain)
{
    addFooter();
    table_->setContentOffset(QPointF(0, 312));
    pressAndPullTo(342);
    pullTo(373);
    release();
    ASSERT_EQ(loads_, 1);
    Pull::setNoMore(*table_, true);
    Pull::loadMoreFinished(*table_);
    EXPECT_EQ(footer().state(), State::AllLoaded);
    EXPECT_EQ(footer().titleLabel()->text(), QStringLiteral("已加载全部数据"));
    EXPECT_TRUE(footer().activityIndicatorView()->isHidden());
    EXPECT_TRUE(footer().arrow()->isHidden());
    advance(1);
    for (int i = 0; i < 2; ++i) {
        pressAndPullTo(offset() + 30);
        // offset() is read again after the first pull, so from a rest at 312 the finger goes to
        // 342 and then to 422, well past the threshold of 372.
        pullTo(offset() + 80);
        EXPECT_EQ(footer().state(), State::AllLoaded);
        release();
    }
    EXPECT_EQ(loads_, 1);
    EXPECT_EQ(footer().titleLabel()->text(), QStringLiteral("已加载全部数据"));
}

struct ShortRow {
    const char* name;
    bool noMore;
    // The footer under a short list is hidden when the list is complete, because there is no next
    // page to offer.
    bool footerShown;
    int loads;
};
void PrintTo(const ShortRow& r, std::ostream* os) { *os << r.name; }

class ShortContentTest : public PullToRefreshTest, public ::testing::WithParamInterface<ShortRow> {};

// A first page shorter than the view still offers the next page, unless the
// list is complete.
TEST_P(ShortContentTest, FooterUnderAShortList)
{
    // Five rows of 44 make 220 points in a view of 568, so the content's end would give a rest at
    // 220 - 568 = -348. The footer has to measure from 0 instead: 30 is short of its 60 points and
    // 70 is past them.
    const ShortRow& row = GetParam();
    rows_.rows = 5;
    table_->reloadData();
    // Set before the footer exists; the flag is kept on the scroll view, and the new footer takes
    // it into account.
    Pull::setNoMore(*table_, row.noMore);
    addFooter();
    EXPECT_EQ(footer().isHidden(), !row.footerShown);
    pressAndPullTo(30);
    pullTo(70);
    release();
    EXPECT_EQ(loads_, row.loads);
    if (row.loads) {
        Pull::loadMoreFinished(*table_);
        advance(1);
        EXPECT_EQ(offset(), 0);  // back at rest, not above the content
        EXPECT_EQ(footer().state(), State::Stopped);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ShortContentTest,
                         ::testing::Values(ShortRow{"Complete", true, false, 0}, ShortRow{"MoreToCome", false, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The header's refresh is still running when the footer is pulled past its threshold. The footer
// reaches Release, but letting go must neither call the load-more handler nor clear the refresh
// flag.
TEST_F(PullToRefreshTest, OnlyOneOfHeaderAndFooterLoadsAtATime)
{
    addHeader();
    addFooter();
    header().triggerRefresh();
    ASSERT_EQ(refreshes_, 1);
    table_->setContentOffset(QPointF(0, 312));
    footer().stopAnimating();
    pressAndPullTo(342);
    pullTo(373);
    ASSERT_EQ(footer().state(), State::Release);
    release();
    // The owner ends the refresh it was told about; no load-more is left hanging.
    EXPECT_EQ(loads_, 0);
    EXPECT_NE(footer().state(), State::Loading);
    EXPECT_TRUE(Pull::isRefresh(*table_));
}

TEST_F(PullToRefreshTest, PullViewsFollowTheScrollViewsFrame)
{
    addHeader();
    addFooter();
    table_->setFrame(QRectF(0, 0, 200, 900));  // now taller than the content
    Pull::setNoMore(*table_, true);
    window_.layoutTree();
    EXPECT_EQ(header().frame(), QRectF(0, -60, 200, 60));
    // The footer stays at the content's end, 880, and does not move to the bottom of the taller
    // frame. It is hidden because the content is shorter than the view and the list is complete.
    EXPECT_EQ(footer().frame(), QRectF(0, 880, 200, 60));
    EXPECT_TRUE(footer().isHidden());
    EXPECT_EQ(header().titleLabel()->frame().x(), 44);  // ceil((200 - 200) / 2 + 44)
}

TEST_F(PullToRefreshTest, FlagsAndPageNumberAreKeptOnTheScrollView)
{
    EXPECT_FALSE(Pull::noMore(*table_));
    EXPECT_EQ(Pull::pageNumber(*table_), 0u);
    Pull::setNoMore(*table_, true);
    Pull::setPageNumber(*table_, 3);
    // Sets just the flag: there is no header here to run a handler, and isLoadMore() stays false.
    Pull::setRefresh(*table_, true);
    EXPECT_TRUE(Pull::noMore(*table_));
    EXPECT_TRUE(Pull::isRefresh(*table_));
    EXPECT_FALSE(Pull::isLoadMore(*table_));
    EXPECT_EQ(Pull::pageNumber(*table_), 3u);
    // Without pull views every forwarding call is ignored.
    Pull::refreshFinished(*table_);
    Pull::loadMoreFinished(*table_);
    Pull::setPullToRefreshViewPullingText(*table_, QStringLiteral("x"));
    EXPECT_EQ(Pull::pullToRefreshLabel(*table_), nullptr);
    EXPECT_EQ(Pull::pullToLoadMoreLabel(*table_), nullptr);
}

TEST_F(PullToRefreshTest, StickyHeaderStaysAtTheVisibleTopButNeverAboveTheContent)
{
    // The table takes ownership of the bar and hands back a plain pointer, which is valid as long
    // as the bar stays in the table.
    View* bar = UIScrollViewViscidity::setHeaderViscidityView(*table_, std::make_unique<View>(QRectF(0, 0, 320, 44)));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->superview(), table_);
    EXPECT_EQ(UIScrollViewViscidity::headerViscidityView(*table_), bar);
    table_->setContentOffset(QPointF(0, 200));
    // The bar's y is the larger of 0 and the offset: 200 when scrolled down, and 0 when pulled to
    // -50, where it moves down with the content.
    EXPECT_EQ(bar->frame(), QRectF(0, 200, 320, 44));
    // The last subview is drawn on top, so rows do not cover the bar.
    EXPECT_EQ(table_->subviews().back(), bar);
    table_->setContentOffset(QPointF(0, -50));
    EXPECT_EQ(bar->frame(), QRectF(0, 0, 320, 44));
}

TEST_F(PullToRefreshTest, RemoveKvoDetachesHeaderFooterAndStickyHeader)
{
    addHeader();
    addFooter();
    View* bar = UIScrollViewViscidity::setHeaderViscidityView(*table_, std::make_unique<View>(QRectF(0, 0, 320, 44)));
    UIScrollViewRemoveKVO::removeKVO(*table_);
    // The views stay in the table and can still be queried; they have just stopped listening to
    // it. The same pull that gave Release elsewhere therefore leaves the header Stopped, and the
    // bar stays at 0 while the content scrolls.
    EXPECT_FALSE(header().isObservingScrollView());
    EXPECT_FALSE(footer().isObservingScrollView());
    EXPECT_FALSE(UIScrollViewViscidity::viscidityView(*table_)->isObservingScrollView());
    pressAndPullTo(-30);
    pullTo(-70);
    EXPECT_EQ(header().state(), State::Stopped);
    release();
    EXPECT_EQ(refreshes_, 0);
    table_->setContentOffset(QPointF(0, 200));
    EXPECT_EQ(bar->frame().y(), 0);
    UIScrollViewRemoveKVO::removeKVO(*table_);  // harmless twice
}

TEST_F(PullToRefreshTest, ScreenOfTheHeaderInItsReleaseState)
{
    kit::host::QtTextMetrics::install();  // real fonts for the picture
    addHeader();
    pressAndPullTo(-30);
    pullTo(-80);
    ASSERT_EQ(header().state(), State::Release);
    advance(0.3);  // the arrow has turned
    // Lays out the views again so that the picture shows the texts and frames of the current
    // state.
    window_.layoutTree();
    EXPECT_TRUE(qmxtest::Screens::write(window_, QStringLiteral("pull-to-refresh-release")));
    release();
}

TEST_F(PullToRefreshTest, ScreenOfTheLoadedHeaderWithItsDateLine)
{
    kit::host::QtTextMetrics::install();
    addHeader();
    header().triggerRefresh();
    Pull::refreshFinished(*table_);  // still in place for 0.35 s
    // 0.3 is short of the 0.35 after which the header slides away, so the picture still shows the
    // loaded text and the date.
    advance(0.3);
    window_.layoutTree();
    EXPECT_TRUE(qmxtest::Screens::write(window_, QStringLiteral("pull-to-refresh-loaded")));
}

TEST_F(PullToRefreshTest, ScreenOfTheAllLoadedFooter)
{
    kit::host::QtTextMetrics::install();
    addFooter();
    table_->setContentOffset(QPointF(0, 312));
    // With the flag set, the pull alone puts the footer into AllLoaded, without a load before it.
    // At 372, the footer's full height past the rest at 312, it still does not turn to Release.
    Pull::setNoMore(*table_, true);
    pressAndPullTo(342);
    pullTo(372);
    ASSERT_EQ(footer().state(), State::AllLoaded);
    window_.layoutTree();
    EXPECT_TRUE(qmxtest::Screens::write(window_, QStringLiteral("load-more-all-loaded")));
    release();
}

}  // namespace
