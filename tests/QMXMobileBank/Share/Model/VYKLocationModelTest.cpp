// The location model: its record, the global position and city, the stored
// last location and the refresh rule, with scripted fixes and lookups.
#include "tests/QMXMobileBank/Share/Model/LocationFixture.h"

#include "kit/core/NotificationCenter.h"
#include "kit/core/Settings.h"

namespace {

using LocationModelTest = LocationFixture;

TEST_F(LocationModelTest, FirstLaunchStartsFromTheHomeCityWithNumbers)
{
    // Asking for the location also starts the position service, which the last two checks rely on.
    // Until a fix arrives the record is the default one.
    const QVariantMap record = VYKLocationModel::location();
    EXPECT_EQ(record.value("city").toString(), kit::core::Settings::shared().string("search.defaultCity"));
    // Checks the type itself, since toString() would hide whether the default coordinates are
    // numbers or text.
    EXPECT_EQ(record.value("latitude").typeId(), QMetaType::Double);
    EXPECT_TRUE(QMXMBankGlobal::sharedData().latitude().isEmpty()) << "no fix yet";
    ASSERT_NE(positions.latest(), nullptr);
    EXPECT_TRUE(positions.latest()->isStarted());
}

TEST_F(LocationModelTest, AFixPublishesTextsCityAndNotification)
{
    VYKLocationModel::initLocation();
    QVariantMap posted;
    // The observer has to be registered before locate(), which brings the notification about, and
    // the token must stay in scope until then.
    auto token = kit::core::NotificationCenter::defaultCenter().observe(
        "LocationUpdataNotification", nullptr, [&](const kit::core::Notification& n) { posted = n.userInfo; });
    // The longitude is shortened on the way, 108.123456 becoming "108.123", while 22.5 gains no
    // padding zeros. The city loses its 市.
    locate(22.5, 108.123456, QStringLiteral("南宁市"));
    auto& global = QMXMBankGlobal::sharedData();
    EXPECT_EQ(global.latitude(), "22.5");
    EXPECT_EQ(global.longitude(), "108.123");
    EXPECT_EQ(global.cityName(), "南宁");
    EXPECT_EQ(posted.value("city").toString(), "南宁");
    EXPECT_EQ(posted.value("latitude").toString(), "22.5");
    EXPECT_EQ(VYKLocationModel::sharedModel().currentLocation().value("longitude").toString(), "108.123");
}

TEST_F(LocationModelTest, CityLosesEveryShiOrFallsBackToTheHomeCity)
{
    struct Row {
        const char* name;
        // An empty optional stands for a lookup that found no placemark, which differs from a
        // locality that is empty once 市 is removed.
        std::optional<QString> locality;
        const char* recordCity;
        // Null means the home city is expected. A bare 市 leaves both cities empty, whereas a
        // missing placemark empties the record's city and sends only the global one back to home.
        const char* globalCity;
    };
    const QString home = kit::core::Settings::shared().string("search.defaultCity");
    const Row rows[] = {
        {"name with 市", QStringLiteral("柳州市"), "柳州", "柳州"},
        {"name without 市", QStringLiteral("桂林"), "桂林", "桂林"},
        {"only 市", QStringLiteral("市"), "", ""},
        {"no placemark", std::nullopt, "", nullptr},
    };
    VYKLocationModel::initLocation();
    double lat = 22;
    for (const Row& row : rows) {
        // A step of 0.1 degrees of latitude is about 11 km. Fixes within 100 m of the last are
        // dropped, so without the step later rows would never reach a lookup.
        lat += 0.1;  // each fix far from the last
        locate(lat, 108, row.locality);
        EXPECT_EQ(VYKLocationModel::sharedModel().currentLocation().value("city").toString(), row.recordCity) << row.name;
        EXPECT_EQ(QMXMBankGlobal::sharedData().cityName(), row.globalCity ? QString::fromUtf8(row.globalCity) : home)
            << row.name;
    }
}

TEST_F(LocationModelTest, FixesWithinOneHundredMetresAreDropped)
{
    VYKLocationModel::initLocation();
    locate(22.8, 108.3, QStringLiteral("南宁市"));
    // 0.0005 degrees of latitude is about 56 m.
    ASSERT_TRUE(positions.fix(22.8005, 108.3));
    // The count is still the one from locate(): a dropped fix starts no lookup and leaves the
    // global texts alone.
    EXPECT_EQ(geocoder.lookupCount(), 1u);
    EXPECT_EQ(QMXMBankGlobal::sharedData().latitude(), "22.8");
    // 22.802 is about 220 m from the accepted 22.8, so this fix counts.
    ASSERT_TRUE(positions.fix(22.802, 108.3));
    EXPECT_EQ(geocoder.lookupCount(), 2u);
    EXPECT_EQ(QMXMBankGlobal::sharedData().latitude(), "22.802");
}

TEST_F(LocationModelTest, LastLocationKeepsTheLatestFixWithItsTime)
{
    VYKLocationModel::initLocation();
    locate(22.8, 108.3, QStringLiteral("南宁市"));
    // Read after the first fix is published, since the optional is dereferenced here; the second
    // fix must then be stamped exactly 60 seconds later.
    const double firstTime = *VYKLocationModel::sharedModel().lastUpdataTime();
    clock.advance(60);
    locate(24.3, 109.4, QStringLiteral("柳州市"));
    const auto stored = VYKLocationModel::getLastLocation();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("city").toString(), "柳州");
    EXPECT_EQ(stored->value("latitude").toString(), "24.3");
    EXPECT_DOUBLE_EQ(stored->value("time").toDouble(), firstTime + 60);

    // The next launch starts from it.
    VYKLocationModel::resetSharedModelForTesting();
    // With the model and the standard defaults both reset, the city can only come from what was
    // saved.
    kit::core::UserDefaults::resetStandard();
    EXPECT_EQ(VYKLocationModel::sharedModel().currentLocation().value("city").toString(), "柳州");
}

TEST_F(LocationModelTest, AStoredValueThatIsNoRecordIsIgnored)
{
    // Three ways to be no record: not a map, a city that is a number, and a latitude that is a
    // list. One wrong field is enough to refuse the whole value.
    const QVariant bad[] = {QVariant(42), QVariantMap{{"city", 7}, {"latitude", "1"}, {"longitude", "1"}},
                            QVariantMap{{"city", "X"}, {"latitude", QVariantList{}}, {"longitude", "1"}}};
    for (const QVariant& value : bad) {
        kit::core::UserDefaults::standard().set("LastLocation", value);
        EXPECT_FALSE(VYKLocationModel::getLastLocation());
        // The stored value is read when the model is created, so each bad value needs a new model
        // to be tried.
        VYKLocationModel::resetSharedModelForTesting();
        EXPECT_EQ(VYKLocationModel::sharedModel().currentLocation(), VYKLocationModel::defaultLocation());
    }
}

TEST_F(LocationModelTest, RefreshesAfterThirtyMinutesStoppingTheOldService)
{
    VYKLocationModel::initLocation();
    locate(22.8, 108.3, QStringLiteral("南宁市"));
    // Called right after a fix, location() finds the record fresh and keeps the service.
    VYKLocationModel::location();
    EXPECT_EQ(positions.createdCount(), 1u);
    // The clock adds up: 1800 seconds after the fix is still fresh, and the extra second below
    // makes 1801, which is the first age that refreshes.
    clock.advance(1800);
    VYKLocationModel::location();
    EXPECT_EQ(positions.createdCount(), 1u) << "exactly 30 minutes is not more than 30 minutes";
    clock.advance(1);
    VYKLocationModel::location();
    ASSERT_EQ(positions.createdCount(), 2u);
    // The old service may be destroyed or merely stopped; either satisfies the rule.
    const auto* old = positions.source(0);
    EXPECT_TRUE(old == nullptr || !old->isStarted()) << "two services would deliver every fix twice";
    EXPECT_TRUE(positions.source(1)->isStarted());
    const std::size_t before = geocoder.lookupCount();
    // The count rising by exactly one shows that a single service delivered this fix.
    ASSERT_TRUE(positions.fix(30, 120));
    EXPECT_EQ(geocoder.lookupCount(), before + 1);
}

TEST_F(LocationModelTest, LookupsAnsweredOutOfOrderEachPublishTheLatestTexts)
{
    VYKLocationModel::initLocation();
    ASSERT_TRUE(positions.fix(22.8, 108.3));
    ASSERT_TRUE(positions.fix(24.3, 109.4));
    // The newer lookup is answered first. Each answer publishes its own city with the coordinates
    // of the latest fix, so after the late answer to lookup 0 the record holds 南宁 with latitude
    // 24.3.
    ASSERT_TRUE(geocoder.answer(1, QStringLiteral("柳州市")));
    ASSERT_TRUE(geocoder.answer(0, QStringLiteral("南宁市")));
    const QVariantMap record = VYKLocationModel::sharedModel().currentLocation();
    EXPECT_EQ(record.value("city").toString(), "南宁");
    EXPECT_EQ(record.value("latitude").toString(), "24.3");
    clock.advance(0);
    EXPECT_EQ(VYKLocationModel::sharedModel().pendingLookups(), 0u);
}

}  // namespace

namespace {

TEST_F(LocationModelTest, AScriptedRouteFromTheSettingsDrivesTheModel)
{
    auto& settings = kit::core::Settings::shared();
    EXPECT_FALSE(VYKLocationModel::installScriptedRoute()) << "the default route is empty";
    // The routes fail in turn on a latitude beyond 90, a negative delay, a coordinate given as
    // text, and a step that is no map.
    const QVariantList bad[] = {
        {QVariantMap{{"after", 1}, {"latitude", 95}, {"longitude", 108}}},
        {QVariantMap{{"after", -1}, {"latitude", 22}, {"longitude", 108}}},
        {QVariantMap{{"after", 1}, {"latitude", "22"}, {"longitude", 108}}},
        {QVariant(3)},
    };
    for (const QVariantList& route : bad) {
        settings.set("search.scriptedRoute", route);
        // A new string for each route, so a message left by the previous one cannot satisfy the
        // check.
        QString error;
        EXPECT_FALSE(VYKLocationModel::installScriptedRoute(&error));
        EXPECT_FALSE(error.isEmpty());
    }
    settings.set("search.scriptedRoute", QVariantList{QVariantMap{{"after", 2}, {"latitude", 24.3}, {"longitude", 109.4}}});
    ASSERT_TRUE(VYKLocationModel::installScriptedRoute());
    // The route must be installed before the service starts, because the service gets its position
    // source at that point. Two seconds later the single step arrives as a fix and starts one
    // lookup.
    VYKLocationModel::initLocation();
    clock.advance(2);
    ASSERT_EQ(geocoder.lookupCount(), 1u);
    EXPECT_DOUBLE_EQ(geocoder.lookup(0).where.latitude, 24.3);
    // The factory is set for the whole process, so it is cleared here to keep the route from
    // feeding later tests.
    kit::services::PositionSource::setFactory({});
}

}  // namespace

namespace {

TEST_F(LocationModelTest, CallsBeforeTheFirstLookupKeepTheRunningService)
{
    // No lookup has been answered yet, so there is no update time to measure thirty minutes from.
    // Repeated calls must wait for the running service rather than replace it.
    VYKLocationModel::location();
    VYKLocationModel::location();
    EXPECT_EQ(positions.createdCount(), 1u);
    locate(22.8, 108.3, QStringLiteral("南宁市"));
    // Now an update time exists but no time has passed since, so the service is kept for the other
    // reason: the record is fresh.
    VYKLocationModel::location();
    EXPECT_EQ(positions.createdCount(), 1u);
}

}  // namespace
