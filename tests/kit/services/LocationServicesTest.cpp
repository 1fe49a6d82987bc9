// The position sources, the offline city geocoder and the drawn map.
#include "kit/services/CityTableGeocoder.h"
#include "kit/services/MapView.h"
#include "kit/services/ScriptedPositionSource.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/PositionSourceScope.h"
#include "kit/test/ScriptedGeocoderScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace kit::services;

namespace {

// Time stands still unless a test advances the clock, so delays are exact and no test has to wait.
class LocationServicesTest : public ::testing::Test {
protected:
    kit::test::ManualClockScope clock;
};

TEST_F(LocationServicesTest, ScriptedRoutePlaysOnTheClockAndStopsWithTheSource)
{
    // The first number of an entry is its time in seconds on the manual clock, followed by the
    // position to report.
    ScriptedPositionSource source({{5, {22.8, 108.3}}, {10, {22.9, 108.4}}});
    std::vector<Coordinate> fixes;
    source.setFixHandler([&](const Coordinate& c) { fixes.push_back(c); });
    source.start();
    clock.advance(4.9);
    EXPECT_TRUE(fixes.empty());
    // 4.9 + 0.2 = 5.1 seconds, just past the first entry at 5 and well short of the second.
    clock.advance(0.2);
    ASSERT_EQ(fixes.size(), 1u);
    source.stop();
    // This runs far past the second entry, so a timer left behind by stop() would deliver here.
    clock.advance(20);
    EXPECT_EQ(fixes.size(), 1u) << "a stopped source delivers nothing";
    // A position pushed by hand is refused as well once the source has stopped.
    EXPECT_FALSE(source.fix({1, 1}));
}

TEST_F(LocationServicesTest, TheScopeHandsOutScriptedSources)
{
    // While the scope lives, PositionSource::create() returns a scripted source that the scope can
    // feed through fix().
    kit::test::PositionSourceScope scope;
    auto source = PositionSource::create();
    Coordinate got;
    source->setFixHandler([&](const Coordinate& c) { got = c; });
    EXPECT_FALSE(scope.fix(1, 2)) << "not started";
    source->start();
    EXPECT_TRUE(scope.fix(22.5, 108.1));
    EXPECT_EQ(got, (Coordinate{22.5, 108.1}));
    source.reset();
    // The test owns the source. The scope only keeps track of it and must forget it on
    // destruction, or latest() would dangle.
    EXPECT_EQ(scope.latest(), nullptr);
}

TEST_F(LocationServicesTest, DistanceIsTheGreatCircle)
{
    // One degree of latitude is about 111.2 km.
    EXPECT_NEAR(distanceInMetres({0, 0}, {1, 0}), 111195, 5);
    // Identical points are compared with a small tolerance, since trigonometric functions may
    // leave a rounding error.
    EXPECT_NEAR(distanceInMetres({22.817, 108.366}, {22.817, 108.366}), 0, 1e-6);
}

TEST_F(LocationServicesTest, CityTableRefusesMalformedTables)
{
    struct Row {
        const char* name;
        const char* json;
    };
    const Row rows[] = {
        {"not a list", R"({"name":"A"})"},
        {"not JSON", "["},
        {"row without name", R"([{"latitude":1,"longitude":1,"radius":5}])"},
        {"latitude off the earth", R"([{"name":"A","latitude":91,"longitude":1,"radius":5}])"},
        {"text coordinate", R"([{"name":"A","latitude":"1","longitude":1,"radius":5}])"},
        {"zero radius", R"([{"name":"A","latitude":1,"longitude":1,"radius":0}])"},
        {"row not an object", R"([1])"},
    };
    for (const Row& row : rows) {
        // Declared inside the loop so that a message left from an earlier row cannot satisfy the
        // check for this one.
        QString error;
        EXPECT_FALSE(CityTableGeocoder::parseTable(row.json, &error)) << row.name;
        EXPECT_FALSE(error.isEmpty()) << row.name;
    }
    // One byte over the limit. The error argument is optional and left out here.
    EXPECT_FALSE(CityTableGeocoder::parseTable(QByteArray(CityTableGeocoder::kMaxTableBytes + 1, ' ')));
    EXPECT_FALSE(CityTableGeocoder::loadTable("/nonexistent/cities.json"));
}

TEST_F(LocationServicesTest, CityTableFindsTheNearestCityThatHoldsThePoint)
{
    // The centres lie 0.1 degrees apart, about 11.1 km, so Small's centre also falls within Big's
    // 50 km and the nearer centre has to win. At 22.82 the point is 2.2 km from Big but 8.9 km
    // from Small, beyond Small's 5 km, so Big answers.
    auto table = CityTableGeocoder::parseTable(
        R"([{"name":"Big","latitude":22.8,"longitude":108.3,"radius":50000},
            {"name":"Small","latitude":22.9,"longitude":108.3,"radius":5000}])");
    ASSERT_TRUE(table);
    CityTableGeocoder geocoder(std::make_shared<const std::vector<CityTableGeocoder::City>>(*table));
    EXPECT_EQ(geocoder.cityAt({22.9, 108.3})->name, "Small");
    EXPECT_EQ(geocoder.cityAt({22.82, 108.3})->name, "Big");
    EXPECT_FALSE(geocoder.cityAt({40, 116}));
    // Comparisons with NaN are false, so a distance check written the wrong way round could let
    // this point match a city.
    EXPECT_FALSE(geocoder.cityAt({std::numeric_limits<double>::quiet_NaN(), 108.3}));

    std::vector<Placemark> found;
    bool answered = false;
    geocoder.reverseGeocodeLocation({22.9, 108.3}, [&](const std::vector<Placemark>& p, const std::optional<QString>&) {
        found = p;
        answered = true;
    });
    EXPECT_FALSE(answered) << "the answer comes later, never from inside the call";
    // Advancing by zero runs the work already due without moving the time.
    clock.advance(0);
    ASSERT_TRUE(answered);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].locality, "Small");
}

TEST_F(LocationServicesTest, DestroyedGeocoderDropsItsAnswer)
{
    bool answered = false;
    {
        // A null table is accepted at construction. The request is still waiting when the block
        // ends, and the geocoder's destruction has to cancel it before the clock runs.
        CityTableGeocoder geocoder(nullptr);
        geocoder.reverseGeocodeLocation({1, 1}, [&](const auto&, const auto&) { answered = true; });
    }
    clock.advance(1);
    EXPECT_FALSE(answered);

    kit::test::ScriptedGeocoderScope scope;
    auto held = ReverseGeocoder::create();
    held->reverseGeocodeLocation({1, 1}, [&](const auto&, const auto&) { answered = true; });
    held.reset();
    // Request 0 was recorded, but its geocoder is gone, so answer() returns false and the callback
    // is not run.
    EXPECT_FALSE(scope.answer(0, QStringLiteral("X")));
    EXPECT_FALSE(answered);
}

// A fixed annotation: the map reads its place and title through the two overrides.
struct Place : MapAnnotation {
    Coordinate c;
    QString t;
    Place(Coordinate c_, QString t_) : c(c_), t(std::move(t_)) {}
    Coordinate coordinate() const override { return c; }
    QString title() const override { return t; }
};

TEST_F(LocationServicesTest, MapPlacesPinsOnTheirPlacesAndRefusesBadRegions)
{
    MapView map(QRectF(0, 0, 200, 100));
    // The region is 1 degree high and 2 wide on a 200 by 100 view, so a degree takes 100 points
    // both ways. The centre lands at (100, 50). The other place lies 0.5 degrees north and 1 east,
    // which gives x = 100 + 100 = 200 and y = 50 - 50 = 0.
    ASSERT_TRUE(map.setRegion({{30, 120}, 1, 2}, false));
    auto centre = std::make_shared<Place>(Coordinate{30, 120}, "c");
    auto northEast = std::make_shared<Place>(Coordinate{30.5, 121}, "ne");
    map.addAnnotation(centre);
    map.addAnnotation(northEast);
    // Views are looked up by the address of the annotation object, not by its coordinates or
    // title.
    const PinAnnotationView* pin = map.viewForAnnotation(centre.get());
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->pinColor(), PinAnnotationView::PinColor::Red) << "no delegate: the map's own pin";
    // The needle's tip stands on the place.
    EXPECT_DOUBLE_EQ(pin->frame().center().x(), 100);
    EXPECT_DOUBLE_EQ(pin->frame().bottom(), 50);
    const PinAnnotationView* other = map.viewForAnnotation(northEast.get());
    EXPECT_DOUBLE_EQ(other->frame().center().x(), 200);
    EXPECT_DOUBLE_EQ(other->frame().bottom(), 0);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(map.setRegion({{30, 120}, 0, 1}, false));
    EXPECT_FALSE(map.setRegion({{nan, 120}, 1, 1}, false));
    EXPECT_FALSE(map.setRegion({{95, 120}, 1, 1}, false));
    EXPECT_FALSE(map.setRegion({{30, 120}, 1, -1}, false));
    // A refused region must leave the accepted one in force. Had the zero span above been stored
    // before it was checked, it could show here.
    EXPECT_DOUBLE_EQ(map.region().latitudeDelta, 1);
}

}  // namespace
