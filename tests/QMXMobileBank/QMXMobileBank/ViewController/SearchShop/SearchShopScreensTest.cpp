// "特惠商户", "商户信息" and the map against the scripted bank's merchant
// fixtures on the manual clock.
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/SearchScreenFixture.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/ScriptedBank.h"

#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Map/QMXMapViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXPickerSelectedView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/Model/VYKQueryShopListModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/Model/VYKShopAreaRequestModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/QMXSearchShopViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/QMXShopDetailViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/View/QMXShopCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/View/QMXShopDetaiTextCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/View/QMXShopDetailImageCell.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/VYKLocationModel.h"
#include "QMXMobileBank/Share/Util/QMXSlideInMessage.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/services/MapView.h"
#include "kit/test/PositionSourceScope.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/RecordingUrlOpener.h"
#include "kit/test/ScriptedGeocoderScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "tools/testbank/server/TestBank.h"

#include <QTemporaryDir>

using kit::ui::Window;
using testbank::Reply;
using testbank::Script;

namespace {

// Searches depth first, starting with the view itself, and needs the label's whole text to match.
// It does not look at visibility, so a hidden label counts as a hit.
bool showsText(const kit::ui::View& v, const QString& text)
{
    if (auto* label = dynamic_cast<const kit::ui::Label*>(&v); label && label->text() == text)
        return true;
    for (const kit::ui::View* child : v.subviews())
        if (showsText(*child, text))
            return true;
    return false;
}

class SearchShopScreensTest : public SearchScreenFixture<QMXSearchShopViewController> {
protected:
    // Filters the bank's recorded requests by the action in the path. Tests take back() as the
    // latest request and size() as the number sent so far.
    std::vector<testbank::RecordedRequest> asked(const char* action)
    {
        return scripted.bank().requestsFor(std::string("common/public.do?action=") + action);
    }
};

TEST_F(SearchShopScreensTest, OpeningSendsTheNearbyQueryFromTheLocationRecord)
{
    open();
    EXPECT_EQ(screen->title(), "特惠商户");
    EXPECT_EQ(positions.createdCount(), 1u) << "the screen starts locating";
    // No position fix has been delivered yet, so the coordinates checked below come from the
    // shared location record and not from the position source.
    const auto sent = asked("act013");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    // The method is POST, yet the parameters travel in the URL and the body stays empty.
    EXPECT_TRUE(sent[0].body.empty());
    EXPECT_EQ(sent[0].param("businessType"), "1");
    EXPECT_EQ(sent[0].param("range"), "3000");
    EXPECT_EQ(sent[0].param("pageNo"), "1");
    EXPECT_EQ(sent[0].param("pageSize"), "10");
    EXPECT_EQ(sent[0].param("mobileType"), "iPhone");
    EXPECT_EQ(sent[0].param("posX"), "108.366");
    EXPECT_EQ(sent[0].param("posY"), "22.817");
    EXPECT_EQ(rows(), 10);
    // Heights are worked out per row, 140 for the first and 100 for the second, so a single fixed
    // row height would fail here.
    EXPECT_EQ(screen->tableView()->rectForRow({0, 0}).height(), 140);
    EXPECT_EQ(screen->tableView()->rectForRow({0, 1}).height(), 100);
    auto* cell = dynamic_cast<QMXShopCell*>(screen->tableView()->cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->lbDistance()->isHidden());
    EXPECT_TRUE(cell->lbAddress()->text().startsWith("电话:0771-"));
    // The area list is requested on opening as well, before the user asks for an area search, so
    // the area wheels can be filled without waiting.
    EXPECT_EQ(asked("act020").size(), 1u);
}

TEST_F(SearchShopScreensTest, LoadMoreThenAPositionUpdateReloadsPageOne)
{
    open();
    screen->loadMoreData();
    settle();
    EXPECT_EQ(asked("act013").back().param("pageNo"), "2");
    EXPECT_GT(rows(), 10);
    // Page two exhausts the fixture: the first page held 10 rows and its total was above 10, and
    // after this load nothing is left to fetch.
    EXPECT_TRUE(screen->requestOfLists()->hasNomore());
    // A fix alone is not the whole update: the test also answers lookup 0 with a city name before
    // it expects the reload. The fix takes latitude first, so 22.8231 must come out as posY and
    // 108.3811 as posX.
    ASSERT_TRUE(positions.fix(22.8231, 108.3811));
    ASSERT_TRUE(geocoder.answer(0, QStringLiteral("南宁市")));
    settle();
    const auto last = asked("act013").back();
    // The reload starts again at page 1 although page 2 was loaded last; otherwise rows for the
    // old position would mix with rows for the new one.
    EXPECT_EQ(last.param("pageNo"), "1");
    EXPECT_EQ(last.param("posY"), "22.8231");
    // Coordinates are sent with six significant digits: 108.3811 is cut to 108.381, while 22.8231
    // has exactly six and stays whole.
    EXPECT_EQ(last.param("posX"), "108.381");
}

TEST_F(SearchShopScreensTest, TypeAndDistanceGoIntoTheQuery)
{
    open();
    screen->typeButtonPressed();
    settle();
    // A second press must leave index 1 selected, so that the turn and confirm below still act on
    // the type list.
    screen->typeButtonPressed();
    EXPECT_EQ(screen->selectedIndex(), 1);
    // Row 1 is the second type, 餐饮, sent as businessType 2; the opening query sent 1.
    turn(0, 1);
    confirm();
    // In nearby search this button offers distances. Row 2 is 1000米, which goes out as range 1000
    // in place of the opening 3000.
    screen->areaButtonPressed();
    settle();
    turn(0, 2);
    confirm();
    // Each confirm sends its own query, so only the last one carries both choices. It shows that
    // the distance change kept the type chosen before it.
    const auto last = asked("act013").back();
    EXPECT_EQ(last.param("businessType"), "2");
    EXPECT_EQ(last.param("range"), "1000");
    EXPECT_EQ(screen->buttonOfSearchType()->titleForState(kit::ui::ControlState::Normal), "餐饮");
    EXPECT_EQ(screen->buttonOfSearchArea()->titleForState(kit::ui::ControlState::Normal), "1000米");
}

TEST_F(SearchShopScreensTest, AreaSearchUsesTheXmlAreasAndHidesDistances)
{
    open();
    screen->categoryButtonPressed();
    settle();
    // Row 1 of the category wheel is 区域查找, the search by area.
    turn(0, 1);
    const std::size_t before = asked("act014").size();
    confirm();
    EXPECT_EQ(asked("act014").size(), before) << "choosing 区域查找 sends nothing yet";
    // Confirming the category brings up the area wheels by itself, with no further button press.
    // An ASSERT is used because the turns below need both wheels.
    ASSERT_EQ(screen->selectedIndex(), 2);
    ASSERT_EQ(sheet().pickerView()->numberOfComponents(), 2);
    EXPECT_EQ(sheet().pickerView()->titleForRow(0, 1), "全部区县");
    turn(0, 1);  // 柳州市
    // Leaves the second wheel on row 1 of 柳州市, so the change of city below has a selection to
    // reset. Without the reset, row 1 would silently come to mean a district of 南宁市.
    turn(1, 1);
    turn(0, 0);  // back to 南宁市: the sub-area resets
    EXPECT_EQ(sheet().pickerView()->selectedRowInComponent(1), 0);
    turn(1, 1);  // 青秀区
    confirm();
    const auto sent = asked("act014");
    // Exactly one request: turning the wheels sends nothing, and only the confirm does.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("fstArea"), "NN");
    // The district is identified by its English name, which is also its id, and the Chinese
    // parameter reads as empty.
    EXPECT_EQ(sent[0].param("secAreaEN"), "Qingxiu");
    EXPECT_EQ(sent[0].param("secAreaCN"), "");
    EXPECT_EQ(sent[0].param("encode"), "iso");
    EXPECT_EQ(screen->buttonOfSearchArea()->titleForState(kit::ui::ControlState::Normal), "南宁市:青秀区");
    ASSERT_GT(rows(), 0);
    auto* cell = dynamic_cast<QMXShopCell*>(screen->tableView()->cellForRow({0, 0}));
    // An area search has no distances, so the label is hidden and its height falls to 0, leaving
    // no gap in the cell.
    EXPECT_TRUE(cell->lbDistance()->isHidden());
    EXPECT_EQ(cell->distanceLbHeight(), 0);
    EXPECT_TRUE(qmxtest::Screens::write(*window.rootViewController()->view(), "search_shop_area"));
}

TEST_F(SearchShopScreensTest, AreaChosenBeforeTheListOpensWhenItArrives)
{
    // Holds back one area reply, so the user reaches 区域查找 while the list is still absent.
    scripted.bank().script("common/public.do?action=act020", Script::hang(1));
    open();
    screen->categoryButtonPressed();
    settle();
    turn(0, 1);
    confirm();
    // The choice is remembered in a flag and no sheet is shown, since there are no areas to fill
    // the wheels with yet.
    EXPECT_TRUE(screen->autoShowAreaPicker());
    EXPECT_FALSE(sheet().isShow());
    scripted.bank().clearScripts();
    // Asks for the list again, now that the script is gone. Its arrival opens the area sheet and
    // clears the flag, so that a later arrival does not open the sheet again.
    VYKShopAreaRequestModel::initArea();
    settle();
    EXPECT_EQ(screen->selectedIndex(), 2);
    EXPECT_TRUE(sheet().isShow());
    EXPECT_FALSE(screen->autoShowAreaPicker());
}

TEST_F(SearchShopScreensTest, AnAreaRefreshWithoutAreasSendsNothingAndEndsTheRefresh)
{
    // This reply does arrive, but with no areas in it. The screen must treat that differently from
    // a list still on its way: the area step opens at once.
    scripted.bank().script("common/public.do?action=act020",
                           Script::replyWith(Reply::text("<r><fstAreaList/></r>", 200, "text/xml"), 1));
    open();
    screen->categoryButtonPressed();
    settle();
    turn(0, 1);
    confirm();
    ASSERT_EQ(screen->selectedIndex(), 2) << "the empty list is present";
    // The first wheel reports two rows although no area came, so a row can be confirmed with no
    // area behind it. That confirm must not send act014.
    EXPECT_EQ(sheet().pickerView()->numberOfRows(0), 2);
    confirm();
    EXPECT_TRUE(asked("act014").empty());
    auto* pull = UIScrollViewTZRPullToRefresh::pullToRefreshView(*screen->tableView());
    ASSERT_NE(pull, nullptr);
    // Puts the pull control to work before the refresh. Since no query goes out, no reply can end
    // the pull, so the screen has to end it itself or the control would stay loading.
    pull->triggerRefresh();
    screen->refreshData();
    EXPECT_TRUE(asked("act014").empty());
    EXPECT_EQ(pull->state(), TZRPullToRefresh::State::Loaded) << "the pull ends";
}

TEST_F(SearchShopScreensTest, AFailedLoadShowsTheServersMessage)
{
    open();
    // Scripted after open(), so the first query succeeds and fills the table. The single failing
    // reply is then used by the refresh.
    scripted.bank().script("common/public.do?action=act013",
                           Script::replyWith(Reply::text("<r><status>0</status><message>系统繁忙</message></r>", 200,
                                                         "text/xml"),
                                             1));
    screen->refreshData();
    // Polls for the text instead of calling settle(), which could run the clock past the time the
    // message is on screen.
    EXPECT_TRUE(qmxtest::ScriptedBank::runUntil(
        [&] { return showsText(*window.rootViewController()->view(), "系统繁忙"); }, 5));
    // The ten rows from the opening are gone: a failed refresh empties the table and does not keep
    // old results.
    EXPECT_EQ(rows(), 0);
}

TEST_F(SearchShopScreensTest, TheDetailShowsTheMerchantAndOpensItsMap)
{
    open();
    // Calls the delegate method directly with section 0, row 0; index pairs in these tests are
    // section first, then row.
    screen->didSelectRow(*screen->tableView(), {0, 0});
    settle();
    auto* detail = dynamic_cast<QMXShopDetailViewController*>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), "商户信息");
    kit::ui::TableView& table = *detail->tableView();
    EXPECT_EQ(table.numberOfSections(), 3);
    EXPECT_EQ(table.rectForHeader(1).height(), 20);
    auto* reward = dynamic_cast<QMXShopDetaiTextCell*>(table.cellForRow({1, 0}));
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->lbTitle()->text(), "优惠细则");
    EXPECT_TRUE(reward->arrowImageView()->isHidden());
    EXPECT_TRUE(qmxtest::Screens::write(*window.rootViewController()->view(), "search_shop_detail"));

    // Taps the detail text and the image row, which must push nothing, so the same controller is
    // still on top.
    detail->didSelectRow(table, {1, 0});
    detail->didSelectRow(table, {0, 0});
    settle();
    EXPECT_EQ(nav->topViewController(), detail) << "only the address and the phone act";

    auto opener = std::make_unique<kit::test::RecordingUrlOpener>(true);
    // Kept because setShared takes over the recorder. It is last read before setShared(nullptr)
    // below gives the recorder up.
    auto* opened = opener.get();
    kit::core::UrlOpener::setShared(std::move(opener));
    detail->didSelectRow(table, {2, 1});
    // The phone row asks first, and tapping 呼叫 in the alert leads to one tel URL.
    ASSERT_TRUE(alerts->alerts().tap(QStringLiteral("呼叫")));
    ASSERT_EQ(opened->opened.size(), 1);
    EXPECT_TRUE(opened->opened[0].startsWith("tel://0771-"));
    kit::core::UrlOpener::setShared(nullptr);

    detail->didSelectRow(table, {2, 0});
    settle();
    auto* map = dynamic_cast<QMXMapViewController*>(nav->topViewController());
    ASSERT_NE(map, nullptr);
    // Latitude comes from posY, which the merchant record holds as text. Swapping posX and posY
    // would put the pin in the wrong place, and this line catches it.
    EXPECT_DOUBLE_EQ(map->placeMark()->coordinate().latitude, detail->shop().posY->toDouble());
    EXPECT_EQ(map->placeMark()->title(), detail->shop().shopName);
    EXPECT_EQ(map->mapView()->viewForAnnotation(map->placeMark().get())->pinColor(),
              kit::services::PinAnnotationView::PinColor::Purple);
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(*window.rootViewController()->view(), "search_shop_map"));
}

TEST(ShopDetailHeightsTest, RowsGrowWithTheirTextFromTheirMinimums)
{
    // This test has no fixture, so it installs the text metrics itself before anything is
    // measured.
    kit::host::QtTextMetrics::install();
    EXPECT_EQ(QMXShopDetailImageCell::heightWithString(""), 140);
    EXPECT_EQ(QMXShopDetaiTextCell::heightWithString(""), 54);
    const QString longText(400, QChar(0x4E00));
    const double measured = kit::ui::TextMetrics::shared().measure(longText, kit::ui::systemFont(14), 280, 0).height();
    // Makes sure the text is tall enough to pass the minimum. The image cell adds 40 to the
    // measured height, so at 100 it would give just 140, the same as for empty text, and the check
    // below would prove nothing about growth.
    ASSERT_GT(measured, 100);
    EXPECT_DOUBLE_EQ(QMXShopDetailImageCell::heightWithString(longText), measured + 40);
}

}  // namespace
