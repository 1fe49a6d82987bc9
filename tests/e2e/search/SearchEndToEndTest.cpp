// From a scripted position to the map: the location model publishes the
// position and the city (offline city table), the weather of that city
// arrives, and "网点查询" searches near the fix and by area, pages, and
// opens the detail and the map — against the local bank over loopback TLS.
#include "tests/support/E2eClient.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/LocalBank.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Map/QMXMapViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/Model/VYKBranchAreaRequestModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/Model/VYKSearchBranchListModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/QMXBranchDetailViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/QMXSearchBranchViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXPickerSelectedView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/Model/VYKQueryShopListModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/Model/VYKShopAreaRequestModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/QMXSearchShopViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/QMXShopDetailViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/VYKLocationModel.h"
#include "QMXMobileBank/Share/Model/VYKWeatherModel.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Settings.h"
#include "kit/services/MapView.h"
#include "kit/services/ScriptedPositionSource.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "tools/testbank/server/SearchServices.h"


#include <gtest/gtest.h>

using qmxtest::LocalBank;

namespace {

// A fix in the east of Nanning, about 1.5 km from the centre, and a later
// one back at the centre.
constexpr kit::services::Coordinate kFix{22.8231, 108.3811};
constexpr kit::services::Coordinate kLaterFix{22.8175, 108.3665};

class SearchEndToEndTest : public ::testing::Test {
protected:
    qmxtest::E2eClient client;
    // Refers to the client's window, so it has to stay declared after client, which is initialised
    // first.
    kit::ui::Window& window = client.window();
    QMXNavigationController* nav = nullptr;
    // The walk every new position source plays; the test may lengthen it.
    std::vector<kit::services::ScriptedPositionSource::Step> route{{0.2, kFix}};

    // Settings, models and position factory are put in place before the stack is shown, so no
    // screen can start with the real weather address or position source.
    SearchEndToEndTest()
    {
        kit::core::Settings::shared().set("search.weatherBase", LocalBank::baseUrl() + "/");
        resetModels();
        // The device walks into town: one fix shortly after locating starts.
        kit::services::PositionSource::setFactory(
            [this] { return std::make_unique<kit::services::ScriptedPositionSource>(route); });
        nav = client.showStack(QMXViewController::create<QMXBaseViewController>(), qmxtest::E2eClient::Display::Window);
    }
    // The client closes first, while the models its screens use are still there. The factory goes
    // last; it captures this fixture for its route and must not outlive it.
    ~SearchEndToEndTest() override
    {
        client.close();
        resetModels();
        kit::services::PositionSource::setFactory({});
    }
    // These models are shared by the whole process. They are reset before and after each test, so
    // that a position, city or area list from one test does not answer the next.
    static void resetModels()
    {
        VYKWeatherModel::resetSharedModelForTesting();
        VYKBranchAreaRequestModel::resetSharedModelForTesting();
        VYKShopAreaRequestModel::resetSharedModelForTesting();
        VYKLocationModel::resetSharedModelForTesting();
        QMXMBankGlobal::sharedData().reset();
    }
    // The branch searches the bank has recorded. The test uses the size as a counter of queries
    // sent and the last element as the newest one.
    static std::vector<testbank::RecordedRequest> searches()
    {
        return LocalBank::shared().requestsFor("common/branchSearch.do");
    }
    // True when the screen's list request exists and is not loading, and false while there is no
    // request yet. It is also true just before a new query starts, so a wait has to join it with a
    // sign of the new query, such as a higher request count or a changed parameter.
    template <typename Screen>
    static bool quiet(Screen& screen)
    {
        auto* model = screen.requestOfLists();
        return model && model->requestOfInformation() && !model->requestOfInformation()->isLoading();
    }
    // Merchant services share one address and differ by action, so the action is part of the key:
    // act013 looks for common/public.do?action=act013.
    static std::vector<testbank::RecordedRequest> merchantQueries(const char* action)
    {
        return LocalBank::shared().requestsFor(std::string("common/public.do?action=") + action);
    }
    // The screen on top has ended its push and its pins have dropped.
    bool settledOn(kit::ui::ViewController& screen)
    {
        // During a push the screen's corner lies off to the side. Less than half a point from zero
        // counts as arrived, which leaves room for rounding.
        const QPointF origin = screen.view()->convertPointTo(QPointF(0, 0), nullptr);
        return nav->topViewController() == &screen && !screen.view()->layer().hasAnimations() && std::abs(origin.x()) < 0.5;
    }
};

TEST_F(SearchEndToEndTest, FromAScriptedFixToTheMap)
{
    // The home screen's weather request starts locating.
    std::optional<QString> weather;
    // Both observers are registered before the weather request starts, so neither notification can
    // be missed. The tokens stay in scope to the end of the test.
    auto weatherToken = kit::core::NotificationCenter::defaultCenter().observe(
        "WeatherUpdataNotification", nullptr,
        [&](const kit::core::Notification& n) { weather = n.userInfo.value("weather").toString(); });
    QVariantMap located;
    auto locationToken = kit::core::NotificationCenter::defaultCenter().observe(
        "LocationUpdataNotification", nullptr, [&](const kit::core::Notification& n) { located = n.userInfo; });
    VYKWeatherModel::initWeather();
    // The map is empty until the location notification has come, so its content serves as the
    // signal.
    ASSERT_TRUE(LocalBank::runUntil([&] { return !located.isEmpty(); }));
    EXPECT_EQ(located.value("city").toString(), "南宁");
    EXPECT_EQ(located.value("latitude").toString(), "22.8231");
    // Coordinates are published with six significant digits: 108.3811 becomes 108.381, while
    // 22.8231 has just six and stays whole. The search parameters below carry the same texts.
    EXPECT_EQ(located.value("longitude").toString(), "108.381");
    EXPECT_EQ(QMXMBankGlobal::sharedData().cityName(), "南宁");
    EXPECT_EQ(VYKLocationModel::getLastLocation()->value("city").toString(), "南宁");

    // An optional tells a notification that has not come from one that came with an empty text.
    ASSERT_TRUE(LocalBank::runUntil([&] { return weather.has_value(); }));
    // The notification carries the weather as JSON text, with the values one level down under
    // weatherinfo.
    const QVariantMap info = QMXJSON::JSONValue(*weather).toMap().value("weatherinfo").toMap();
    EXPECT_EQ(info.value("city").toString(), "南宁");
    EXPECT_FALSE(info.value("temp1").toString().isEmpty());
    EXPECT_FALSE(info.value("weather1").toString().isEmpty());

    // "网点查询" near the fix.
    auto made = QMXViewController::create<QMXSearchBranchViewController>();
    QMXSearchBranchViewController* screen = made.get();
    nav->pushViewController(std::move(made), false);
    ASSERT_TRUE(LocalBank::runUntil([&] { return quiet(*screen) && screen->tableView()->numberOfRows(0) > 0; }));
    {
        const auto all = searches();
        // Opening the screen sends one search and no more. It uses the stored position, with
        // latitude as posY and longitude as posX.
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].param("posY"), "22.8231");
        EXPECT_EQ(all[0].param("posX"), "108.381");
        EXPECT_EQ(all[0].param("range"), "1000");
        EXPECT_EQ(all[0].param("mobileType"), "01");
    }

    // A wider circle pages with load-more.
    screen->areaButtonPressed();
    ASSERT_TRUE(LocalBank::runUntil([&] { return screen->selecedView()->isShow(); }));
    auto* sheet = screen->selecedView();
    // Row 2 of the only column used here is the 3000 range; the first search went out with 1000.
    sheet->pickerView()->selectRow(2, 0);
    sheet->submitButtonPressed();
    // The count is what proves the new search: quiet alone would hold already before it was sent.
    ASSERT_TRUE(LocalBank::runUntil([&] { return searches().size() == 2 && quiet(*screen); }));
    EXPECT_EQ(searches().back().param("range"), "3000");
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 10);
    // The second page is added to the ten rows already shown, so the row count must grow past 10.
    screen->loadMoreData();
    ASSERT_TRUE(LocalBank::runUntil([&] { return searches().size() == 3 && quiet(*screen); }));
    EXPECT_EQ(searches().back().param("pageNo"), "2");
    EXPECT_GT(screen->tableView()->numberOfRows(0), 10);

    // By area: 区域查找, then 广西 / 南宁市 / 全部区县.
    ASSERT_TRUE(LocalBank::runUntil([&] { return !sheet->isShow(); }));
    // The area list must have arrived by this point; it is checked here without a wait.
    ASSERT_TRUE(VYKBranchAreaRequestModel::areas().has_value());
    screen->categoryButtonPressed();
    ASSERT_TRUE(LocalBank::runUntil([&] { return sheet->isShow(); }));
    // The area search takes two submits on the same sheet. This first one picks the way of
    // searching, and the sheet then stays up with three columns for the area.
    sheet->pickerView()->selectRow(1, 0);
    sheet->submitButtonPressed();
    // The picker row and the index differ: row 1 leads to index 2.
    ASSERT_EQ(screen->selectedIndex(), 2);
    ASSERT_EQ(sheet->pickerView()->numberOfComponents(), 3);
    // The list may still be sliding back from the load-more.
    ASSERT_TRUE(LocalBank::runUntil([&] {
        return !sheet->layer().hasAnimations() && sheet->isShow() && !screen->tableView()->layer().hasAnimations();
    }));
    // Brings all frames up to date before the tree is drawn into the picture.
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(*window.rootViewController()->view(), "e2e_search_branch_sheet"));
    // Only this second submit sends a query, which is why the count goes from 3 to 4.
    sheet->submitButtonPressed();
    ASSERT_TRUE(LocalBank::runUntil([&] { return searches().size() == 4 && quiet(*screen); }));
    {
        const auto last = searches().back();
        // The columns were left at their first rows, and the query names the city by its code
        // 4501. An area search also differs in its fixed parameters: mobileType is iPhone here and
        // was 01 near the fix, and encode is iso.
        EXPECT_EQ(last.param("fstArea"), "4501");
        EXPECT_EQ(last.param("mobileType"), "iPhone");
        EXPECT_EQ(last.param("encode"), "iso");
    }
    ASSERT_GT(screen->tableView()->numberOfRows(0), 0);
    ASSERT_TRUE(LocalBank::runUntil([&] { return !sheet->isShow(); }));
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(*window.rootViewController()->view(), "e2e_search_branch_area"));

    // The detail, then the map with the user's pin and the branch's.
    screen->didSelectRow(*screen->tableView(), {0, 0});
    auto* detail = dynamic_cast<QMXBranchDetailViewController*>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    // The detail is on top at once, but its view may load later; going on to the map waits for
    // that.
    ASSERT_TRUE(LocalBank::runUntil([&] { return nav->topViewController()->isViewLoaded(); }));
    detail->goForMap();
    auto* map = dynamic_cast<QMXMapViewController*>(nav->topViewController());
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(LocalBank::runUntil([&] { return map->isViewLoaded() && map->mapView(); }));
    ASSERT_EQ(map->mapView()->annotations().size(), 2u);
    EXPECT_DOUBLE_EQ(map->userPlaceMark()->coordinate().latitude, 22.8231);
    // Looked up once the map view exists; the wait below watches this pin's own drop.
    const auto* pin = map->mapView()->viewForAnnotation(map->placeMark().get());
    // The pin has dropped and the push has ended: the map's screen stands at the left edge.
    ASSERT_TRUE(LocalBank::runUntil([&] {
        const QPointF origin = map->view()->convertPointTo(QPointF(0, 0), nullptr);
        return !pin->layer().hasAnimations() && !map->view()->layer().hasAnimations() && std::abs(origin.x()) < 0.5;
    }));
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(*window.rootViewController()->view(), "e2e_search_branch_map"));
}

TEST_F(SearchEndToEndTest, MerchantsNearTheFixByAreaAndAfterAMove)
{
    // Added before the screen is opened, because a position source is made from the route as it
    // stands at that moment.
    route.push_back({1.0, kLaterFix});
    auto made = QMXViewController::create<QMXSearchShopViewController>();
    QMXSearchShopViewController* screen = made.get();
    nav->pushViewController(std::move(made), false);

    // The first query goes out from the stored record; the fix refreshes it.
    ASSERT_TRUE(LocalBank::runUntil([&] {
        // The emptiness check has to come first, as back() on an empty list is undefined. Only the
        // newest query counts: earlier ones may carry another position.
        const auto sent = merchantQueries("act013");
        return !sent.empty() && sent.back().param("posY") == "22.8231" && quiet(*screen);
    }));
    EXPECT_EQ(merchantQueries("act013").back().param("businessType"), "1");
    EXPECT_EQ(merchantQueries("act013").back().param("range"), "3000");
    ASSERT_EQ(screen->tableView()->numberOfRows(0), 10);
    screen->loadMoreData();
    // The wait above has already seen a query, so back() is valid here.
    ASSERT_TRUE(LocalBank::runUntil([&] { return merchantQueries("act013").back().param("pageNo") == "2" && quiet(*screen); }));
    EXPECT_GT(screen->tableView()->numberOfRows(0), 10);

    // The move reloads page 1 from the new position.
    ASSERT_TRUE(LocalBank::runUntil([&] {
        // The last query was for page 2, so a page 1 query with latitude 22.8175 can only be the
        // reload caused by the second fix.
        const auto last = merchantQueries("act013").back();
        return last.param("posY") == "22.8175" && last.param("pageNo") == "1" && quiet(*screen);
    }));

    // The area filter comes from the XML list.
    ASSERT_TRUE(LocalBank::runUntil([] { return VYKShopAreaRequestModel::areas().has_value(); }));
    // One request for the area list has been enough so far.
    EXPECT_EQ(merchantQueries("act020").size(), 1u);
    screen->categoryButtonPressed();
    auto* sheet = screen->selecedView();
    ASSERT_TRUE(LocalBank::runUntil([&] { return sheet->isShow(); }));
    // As with the branches, the first submit changes the search to areas and the second one,
    // below, sends the query.
    sheet->pickerView()->selectRow(1, 0);
    sheet->submitButtonPressed();
    ASSERT_EQ(screen->selectedIndex(), 2);
    // Merchants are filtered by city and district, so there are two columns where the branches
    // have three.
    ASSERT_EQ(sheet->pickerView()->numberOfComponents(), 2);
    EXPECT_EQ(sheet->pickerView()->titleForRow(0, 0), "南宁市");
    sheet->pickerView()->selectRow(1, 1);
    // The row is set in the picker, and then the sheet's handler is called directly with the same
    // component and row, so the sheet takes note of the district.
    sheet->didSelectRow(*sheet->pickerView(), 1, 1);
    ASSERT_TRUE(LocalBank::runUntil([&] { return !sheet->layer().hasAnimations() && sheet->isShow(); }));
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(*window.rootViewController()->view(), "e2e_search_shop_sheet"));
    sheet->submitButtonPressed();
    ASSERT_TRUE(LocalBank::runUntil([&] { return !merchantQueries("act014").empty() && quiet(*screen); }));
    // The merchant query names the city by a short code and the district by its name in Latin
    // letters, unlike the numeric city code of the branch search.
    EXPECT_EQ(merchantQueries("act014").back().param("fstArea"), "NN");
    EXPECT_EQ(merchantQueries("act014").back().param("secAreaEN"), "Qingxiu");
    ASSERT_GT(screen->tableView()->numberOfRows(0), 0);

    // The detail, then the map with the merchant's pin.
    screen->didSelectRow(*screen->tableView(), {0, 0});
    auto* detail = dynamic_cast<QMXShopDetailViewController*>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(LocalBank::runUntil([&] { return settledOn(*detail); }));
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(*window.rootViewController()->view(), "e2e_search_shop_detail"));
    // The detail's table opens the map from this index path; the row is chosen by a direct call,
    // not by a touch.
    detail->didSelectRow(*detail->tableView(), {2, 0});
    auto* map = dynamic_cast<QMXMapViewController*>(nav->topViewController());
    ASSERT_NE(map, nullptr);
    // mapView is asked first, so the position of the screen is examined only once there is a map.
    ASSERT_TRUE(LocalBank::runUntil([&] { return map->mapView() && settledOn(*map); }));
    ASSERT_EQ(map->mapView()->annotations().size(), 2u);
    // The pin carries the name of the shop whose detail was open, which ties the map to the chosen
    // row.
    EXPECT_EQ(map->placeMark()->title(), detail->shop().shopName);
    const auto* pin = map->mapView()->viewForAnnotation(map->placeMark().get());
    ASSERT_TRUE(LocalBank::runUntil([&] { return !pin->layer().hasAnimations(); }));
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(*window.rootViewController()->view(), "e2e_search_shop_map"));
}

}  // namespace
