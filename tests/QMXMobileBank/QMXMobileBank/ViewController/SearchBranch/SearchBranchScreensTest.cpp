// "网点查询", its sheet, the detail and the map, against the scripted bank's
// branch fixtures on the manual clock.
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/SearchScreenFixture.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/ScriptedBank.h"

#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Map/QMXMapViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/DataObject/QMXBranchDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/Model/VYKBranchAreaRequestModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/Model/VYKSearchBranchListModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/QMXBranchDetailViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/QMXSearchBranchViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXBranchCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXPickerSelectedView.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/VYKLocationModel.h"
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/core/UserDefaults.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/services/MapView.h"
#include "kit/test/PositionSourceScope.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/RecordingUrlOpener.h"
#include "kit/test/SettingsScope.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "tools/testbank/server/TestBank.h"

#include <QTemporaryDir>

using kit::ui::Window;
using testbank::Script;

namespace {

// Drives the search screen through the fixture's helpers: open() shows it, turn(wheel, row) moves
// a wheel, confirm() accepts the sheet, and settle() lets requests and slides finish. Checks made
// without settle() look at the state directly after a call.
class SearchBranchScreensTest : public SearchScreenFixture<QMXSearchBranchViewController> {
protected:
    // Returns a new list on each call, holding the searches recorded so far, so a result kept in a
    // variable does not grow.
    std::vector<testbank::RecordedRequest> searches() { return scripted.bank().requestsFor("common/branchSearch.do"); }
};

TEST_F(SearchBranchScreensTest, NearbySearchBeforeAnyFixUsesTheStoredRecord)
{
    open();
    EXPECT_EQ(screen->title(), "网点查询");
    ASSERT_EQ(searches().size(), 1u);
    // A copy is needed: the list returned by searches() is gone after this statement, and a
    // reference into it would dangle.
    const auto r = searches()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.param("mobileType"), "01");
    EXPECT_EQ(r.param("pageNo"), "1");
    EXPECT_EQ(r.param("pageSize"), "10");
    EXPECT_EQ(r.param("bankType"), "");
    // The range without any choice. Rows 1 and 2 of the distance wheel give 2000 and 3000 in the
    // tests below.
    EXPECT_EQ(r.param("range"), "1000");
    EXPECT_EQ(r.param("posY"), "22.817") << "the home city's record, not an empty position";
    EXPECT_EQ(r.param("posX"), "108.366");
    // One full page, matching the pageSize of 10.
    EXPECT_EQ(rows(), 10);
    // The first row is taller than the one after it, so a row's position cannot be worked out as
    // index times a fixed height.
    EXPECT_EQ(screen->tableView()->rectForRow({0, 0}).height(), 120);
    EXPECT_EQ(screen->tableView()->rectForRow({0, 1}).height(), 80);
    // Opening the screen also loads the area tree, before the user has chosen the area search.
    EXPECT_EQ(scripted.bank().requestsFor("common/queryArea.do").size(), 1u);
}

TEST_F(SearchBranchScreensTest, LoadMorePagesOnUntilTheListIsComplete)
{
    // The position has to be stored before open(), because opening already sends the first search.
    QMXMBankGlobal::sharedData().setLatitude("22.817");
    QMXMBankGlobal::sharedData().setLongitude("108.366");
    open();
    screen->areaButtonPressed();
    settle();
    // Row 2 of the distance wheel stands for 3000, which the next page's request has to repeat.
    turn(0, 2);
    confirm();
    const int total = rows();
    ASSERT_EQ(total, 10);
    screen->loadMoreData();
    settle();
    // At least three: the one from opening, the one after the new distance, and the second page.
    ASSERT_GE(searches().size(), 3u);
    // Only the page number moves on. Page size and range stay those of the filtered search,
    // otherwise rows of two different searches would mix in one list.
    EXPECT_EQ(searches().back().param("pageNo"), "2");
    EXPECT_EQ(searches().back().param("pageSize"), "10");
    EXPECT_EQ(searches().back().param("range"), "3000");
    EXPECT_GT(rows(), 10);
    // hasNomore() is the only way out of this loop, so each page must bring the model closer to
    // its total; a model that never reports the end would hang the test.
    while (!screen->requestOfLists()->hasNomore()) {
        screen->loadMoreData();
        settle();
    }
    // The table has its own end mark, which must follow the model's.
    EXPECT_TRUE(UIScrollViewTZRPullToRefresh::noMore(*screen->tableView()));
}

TEST_F(SearchBranchScreensTest, TypeAndDistanceFiltersGoIntoTheQuery)
{
    open();
    screen->typeButtonPressed();
    settle();
    // selectedIndex() tells which filter is open: 1 is the type, 2 the area button, and -1 means
    // that the sheet is closed.
    EXPECT_EQ(screen->selectedIndex(), 1);
    EXPECT_TRUE(sheet().isShow());
    turn(0, 2);
    confirm();
    EXPECT_EQ(screen->selectedIndex(), -1) << "the sheet closed";
    // The row is not what gets sent: the third type row shows this title, but its query value is
    // "1", as checked below.
    EXPECT_EQ(screen->buttonOfSearchType()->titleForState(kit::ui::ControlState::Normal), "ATM机");
    screen->areaButtonPressed();
    settle();
    turn(0, 1);
    confirm();
    // The last search carries both choices, so changing the distance must not drop the type chosen
    // before.
    EXPECT_EQ(searches().back().param("bankType"), "1");
    EXPECT_EQ(searches().back().param("range"), "2000");
    EXPECT_EQ(screen->buttonOfSearchArea()->titleForState(kit::ui::ControlState::Normal), "2000米");
    // ATM rows name their kind.
    ASSERT_GT(rows(), 0);
    auto* cell = dynamic_cast<QMXBranchCell*>(screen->tableView()->cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    // Either kind is accepted, since the test does not depend on which cash machine the bank lists
    // first.
    EXPECT_TRUE(cell->lbBankType()->text() == "(存取款一体机)" || cell->lbBankType()->text() == "(取款机)");
    EXPECT_TRUE(cell->lbDistance()->text().startsWith("距离:"));
}

TEST_F(SearchBranchScreensTest, OpeningAnotherFilterSwitchesTheSheetInPlace)
{
    open();
    screen->categoryButtonPressed();
    settle();
    // Copied before the switch, so that it can be compared with the frame afterwards.
    const QRectF shown = sheet().frame();
    screen->typeButtonPressed();
    // There is no settle() after the press on purpose: the sheet must still be up at this moment,
    // without sliding out and in again.
    EXPECT_TRUE(sheet().isShow());
    EXPECT_EQ(sheet().frame(), shown);
    // The wheel has been reloaded for the type filter, which has three rows.
    EXPECT_EQ(sheet().pickerView()->numberOfRows(0), 3);
    screen->typeButtonPressed();
    EXPECT_EQ(screen->selectedIndex(), 1) << "the open filter's button does not close it";
}

TEST_F(SearchBranchScreensTest, AnOutsideTouchClosesTheSheetAButtonTouchDoesNot)
{
    open();
    screen->categoryButtonPressed();
    settle();
    kit::test::TouchDriver touch(window);
    // The button lies outside the sheet, so the same touch could count as an outside touch. The
    // button has to win: the sheet stays and switches to the type filter.
    touch.tap(*screen->buttonOfSearchType());
    settle();
    EXPECT_EQ(screen->selectedIndex(), 1);
    EXPECT_TRUE(sheet().isShow());
    // A point over the list, clear of both the sheet and the filter buttons.
    touch.tap(QPointF(160, 200));
    settle();
    EXPECT_FALSE(sheet().isShow());
    EXPECT_EQ(screen->selectedIndex(), -1);
}

TEST_F(SearchBranchScreensTest, AreaSearchCascadesTheWheelsAndSendsTheCity)
{
    open();
    screen->categoryButtonPressed();
    settle();
    turn(0, 1);
    confirm();
    EXPECT_EQ(screen->selectedCategory(), 1);
    // The tree is already loaded here, so the category changes at once and the sheet moves on to
    // the area.
    EXPECT_EQ(screen->selectedIndex(), 2) << "the area wheels open in place";
    ASSERT_EQ(sheet().pickerView()->numberOfComponents(), 3);
    // Both right-hand wheels are moved off row 0 before the province is turned, otherwise the
    // reset to 0 could not be seen.
    turn(1, 1);  // 柳州市
    turn(2, 2);
    turn(0, 1);  // 广东: city and county back to the first rows
    EXPECT_EQ(sheet().pickerView()->selectedRowInComponent(1), 0);
    EXPECT_EQ(sheet().pickerView()->selectedRowInComponent(2), 0);
    // The row for all counties also leads the list of the new province's first city.
    EXPECT_EQ(sheet().pickerView()->titleForRow(0, 2), "全部区县");
    // Back to the first province, whose first city has the id 4501 that the search must send.
    turn(0, 0);
    // Counted after the turns, so the check below covers the confirmation alone, which must send
    // exactly one search.
    const std::size_t before = searches().size();
    confirm();
    ASSERT_EQ(searches().size(), before + 1);
    const auto r = searches().back();
    // The area search uses another mobileType than the nearby search, which sends "01".
    EXPECT_EQ(r.param("mobileType"), "iPhone");
    EXPECT_EQ(r.param("fstArea"), "4501");
    // The row for all counties has an empty English name, and this is what goes out: the search
    // covers the whole city.
    EXPECT_EQ(r.param("secAreaEN"), "");
    EXPECT_EQ(r.param("encode"), "iso");
    EXPECT_EQ(screen->buttonOfSearchArea()->titleForState(kit::ui::ControlState::Normal), "南宁市:全部区县");
    ASSERT_GT(rows(), 0);
    auto* cell = dynamic_cast<QMXBranchCell*>(screen->tableView()->cellForRow({0, 0}));
    // An area search has no position to measure from, so the distance is hidden and its width
    // drops to 0.
    EXPECT_TRUE(cell->lbDistance()->isHidden());
    EXPECT_EQ(cell->distanceLbWidth(), 0);
}

TEST_F(SearchBranchScreensTest, AFilterTitleTooLongForItsOutlineEndsInAnEllipsisInsideIt)
{
    open();
    kit::ui::Button* area = screen->buttonOfSearchArea();
    area->setTitle(QStringLiteral("南宁市:全部区县"));
    // The label's frame and its shortened text are worked out during layout, so both are current
    // only after this call.
    area->layoutIfNeeded();
    // The outline runs 5 inside the button on each side, so fitting within the button's own bounds
    // would not be enough.
    const QRectF outline = area->bounds().adjusted(5, 5, -5, -5);
    const QRectF title = area->titleLabel()->frame();
    EXPECT_GE(title.left(), outline.left());
    EXPECT_LE(title.right(), outline.right());
    // displayedText() is what is drawn, not the full title. The start must survive, so the text is
    // cut at its end and the city stays readable.
    EXPECT_TRUE(area->titleLabel()->displayedText().startsWith(QStringLiteral("南宁市:")));
    EXPECT_TRUE(area->titleLabel()->displayedText().endsWith(QStringLiteral("…")));
    // A short title is whole, centred as before.
    area->setTitle(QStringLiteral("不限"));
    area->layoutIfNeeded();
    EXPECT_EQ(area->titleLabel()->displayedText(), QStringLiteral("不限"));
    EXPECT_NEAR(area->titleLabel()->frame().center().x(), area->bounds().center().x(), 0.5);
}

TEST_F(SearchBranchScreensTest, AreaChosenBeforeTheTreeOpensWhenItArrives)
{
    // Set before open(), which sends the area request. The request then gets no answer, and the
    // screen has no tree.
    scripted.bank().script("common/queryArea.do", Script::hang(1));
    open();
    screen->categoryButtonPressed();
    settle();
    turn(0, 1);
    confirm();
    // The choice is remembered in a flag only. The category stays 0 and the sheet closes, because
    // there are no wheels to show yet.
    EXPECT_TRUE(screen->autoShowAreaPicker());
    EXPECT_EQ(screen->selectedCategory(), 0);
    EXPECT_FALSE(sheet().isShow());
    scripted.bank().clearScripts();
    // Sent directly to the model, as a late answer from outside the screen; the screen has to
    // react to the arriving tree without a touch.
    VYKBranchAreaRequestModel::sharedModel().sendRequest();
    settle();
    // The remembered choice is now carried out: category, open filter and button title change
    // together.
    EXPECT_EQ(screen->selectedCategory(), 1);
    EXPECT_EQ(screen->selectedIndex(), 2);
    EXPECT_TRUE(sheet().isShow());
    EXPECT_EQ(screen->buttonOfSearchCategory()->titleForState(kit::ui::ControlState::Normal), "区域查找");
}

TEST_F(SearchBranchScreensTest, FailedSearchesEndQuietly)
{
    open();
    ASSERT_EQ(rows(), 10);
    // The two failures differ: a lost connection gives no reply and leaves the ten rows, while a
    // reply with status "0" replaces them with nothing.
    scripted.bank().script("common/branchSearch.do", Script::close(1));
    screen->refreshData();
    settle();
    EXPECT_EQ(rows(), 10) << "the list model keeps the rows when the connection fails";
    scripted.bank().script("common/branchSearch.do",
                           Script::replyWith(testbank::Reply::json(R"({"status":"0","message":"busy"})"), 1));
    screen->refreshData();
    settle();
    EXPECT_EQ(rows(), 0) << "a refused search empties the list";
    // The refresh mark must be cleared after a failure too, or the table would go on showing a
    // running refresh.
    EXPECT_FALSE(UIScrollViewTZRPullToRefresh::isRefresh(*screen->tableView()));
    EXPECT_TRUE(alerts->alerts().shown().empty());
}

TEST_F(SearchBranchScreensTest, RowOpensTheDetailWhichCallsOnlyAfterConfirmation)
{
    open();
    // Calls the table's row handler directly, so the test needs no touch position inside a cell.
    screen->didSelectRow(*screen->tableView(), {0, 0});
    settle();
    auto* detail = dynamic_cast<QMXBranchDetailViewController*>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), "详细信息");
    EXPECT_EQ(detail->labelBankName()->text(), "民族大道支行");
    EXPECT_EQ(detail->labeltel()->text(), "0771-5551001");
    qmxtest::Screens::write(*window.rootViewController()->view(), "search_branch_detail");

    auto opener = std::make_unique<kit::test::RecordingUrlOpener>(true);
    // The opener is moved away in the next line. This pointer reads its record and is valid until
    // setShared(nullptr) at the end.
    auto* opened = opener.get();
    kit::core::UrlOpener::setShared(std::move(opener));
    // The result says only that the question was put to the user; the URL is opened from the
    // alert's button.
    ASSERT_TRUE(detail->telePhoneNum());
    EXPECT_TRUE(opened->opened.isEmpty()) << "nothing dials before the user agrees";
    ASSERT_TRUE(alerts->alerts().tap(QStringLiteral("呼叫")));
    EXPECT_EQ(opened->opened, QStringList{"tel://0771-5551001"});
    // The opener is shared by the whole process, so it is taken out again before the next test.
    kit::core::UrlOpener::setShared(nullptr);
}

TEST_F(SearchBranchScreensTest, TheMapShowsTheUserGreenAndThePlacePurple)
{
    // A user position that differs slightly from the home city's record, which makes it possible
    // to tell below which of the two is used.
    QMXMBankGlobal::sharedData().setLatitude("22.82");
    QMXMBankGlobal::sharedData().setLongitude("108.36");
    open();
    screen->didSelectRow(*screen->tableView(), {0, 0});
    settle();
    auto* detail = dynamic_cast<QMXBranchDetailViewController*>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    detail->goForMap();
    settle();
    auto* map = dynamic_cast<QMXMapViewController*>(nav->topViewController());
    ASSERT_NE(map, nullptr);
    // Asserted because the next check takes the first entry, which has to be the user's pin.
    ASSERT_EQ(map->mapView()->annotations().size(), 2u);
    EXPECT_EQ(map->mapView()->annotations()[0]->title(), "当前");
    using Pin = kit::services::PinAnnotationView;
    EXPECT_EQ(map->mapView()->viewForAnnotation(map->userPlaceMark().get())->pinColor(), Pin::PinColor::Green);
    const Pin* place = map->mapView()->viewForAnnotation(map->placeMark().get());
    EXPECT_EQ(place->pinColor(), Pin::PinColor::Purple);
    EXPECT_EQ(place->reuseIdentifier(), "myAnnotation");
    // posY holds the latitude and posX the longitude; exchanging them would put the pin in the
    // wrong place.
    EXPECT_DOUBLE_EQ(map->placeMark()->coordinate().latitude, detail->selectBranchDO().posY->toDouble());
    EXPECT_DOUBLE_EQ(map->placeMark()->coordinate().longitude, detail->selectBranchDO().posX->toDouble());
    EXPECT_DOUBLE_EQ(map->mapView()->region().latitudeDelta, 0.05);
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(*window.rootViewController()->view(), "search_branch_map"));

    // Directions start from the location record (the home city before any fix).
    auto opener = std::make_unique<kit::test::RecordingUrlOpener>(true);
    auto* opened = opener.get();
    kit::core::UrlOpener::setShared(std::move(opener));
    // Set before the button is pressed, since the URL is put together at that moment.
    kit::core::Settings::shared().set("search.directionsBase", "https://maps.example/");
    const auto url = map->rightBarButtonPressed();
    ASSERT_TRUE(url);
    // The returned URL and the one opened must be the same, and it must have been opened exactly
    // once.
    EXPECT_EQ(opened->opened, QStringList{*url});
    // The start is 22.817, 108.366 and not the 22.82, 108.36 set above: directions and the green
    // pin take their positions from different sources.
    EXPECT_TRUE(url->startsWith("https://maps.example/maps?saddr=22.817%2C108.366&daddr="));
    kit::core::UrlOpener::setShared(nullptr);
}

TEST_F(SearchBranchScreensTest, ScreenWithItsSheet)
{
    // The picture is taken after settle(), so that it shows the sheet at rest and not halfway up.
    open();
    screen->areaButtonPressed();
    settle();
    EXPECT_TRUE(qmxtest::Screens::write(*window.rootViewController()->view(), "search_branch_sheet"));
}

}  // namespace
