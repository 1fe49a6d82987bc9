// The weather model against the scripted bank's weather fixtures.
#include "tests/QMXMobileBank/Share/Model/LocationFixture.h"
#include "tests/tools/testbank/ScriptedBank.h"

#include "kit/core/NotificationCenter.h"
#include "kit/core/Settings.h"

using testbank::Reply;
using testbank::Script;

namespace {

// Adds the scripted bank and a count of weather notifications to the location fixture, so a test
// can see both what was asked and whether the screens were told.
class WeatherModelTest : public LocationFixture {
protected:
    qmxtest::ScriptedBank scripted;
    int posts = 0;
    // The callback writes to posts through this. The token is declared after posts and so goes
    // before it.
    kit::core::NotificationCenter::Token token = kit::core::NotificationCenter::defaultCenter().observe(
        "WeatherUpdataNotification", nullptr, [this](const kit::core::Notification&) { ++posts; });

    WeatherModelTest()
    {
        scripted.configureClient();
        scripted.reset();
        // The base needs its closing slash; the requests then reach the bank under
        // weatherinfo/GetMoreWeather.
        kit::core::Settings::shared().set("search.weatherBase", qmxtest::ScriptedBank::baseUrl() + "/");
    }
    std::vector<testbank::RecordedRequest> asked() { return scripted.bank().requestsFor("weatherinfo/GetMoreWeather"); }
};

TEST_F(WeatherModelTest, FirstRequestAsksForTheHomeCityByGet)
{
    VYKWeatherModel::initWeather();
    ASSERT_TRUE(scripted.settle());
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].method, "GET");
    // No place has been located yet, so the home city's code is sent.
    EXPECT_EQ(asked()[0].param("cityCode"), "101300101");
    EXPECT_EQ(asked()[0].param("weatherType"), "0");
    EXPECT_EQ(asked()[0].header("Content-Type"), "text/html;charset=UTF-8");
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(VYKWeatherModel::weather()->contains("多云"));
}

TEST_F(WeatherModelTest, TheLocatedCityIsAskedForNext)
{
    VYKWeatherModel::initWeather();
    ASSERT_TRUE(scripted.settle());
    locate(24.3, 109.4, QStringLiteral("柳州市"));
    VYKWeatherModel::initWeather();
    ASSERT_TRUE(scripted.settle());
    ASSERT_EQ(asked().size(), 2u);
    // The second request carries the code for 柳州市 and no longer the home city's.
    EXPECT_EQ(asked()[1].param("cityCode"), "101300301");
}

TEST_F(WeatherModelTest, ACityWithoutCodeOrAnEmptyCityAsksNothing)
{
    VYKLocationModel::initLocation();
    double latitude = 30;
    // An unknown city and the bare ending 市. Neither falls back to the home city's code: no
    // request goes out.
    for (const char* city : {"无名城", "市"}) {
        // Moves one degree each time, to 31 and then 32, so each name comes with a new position.
        locate(latitude += 1, 100, QString::fromUtf8(city));
        VYKWeatherModel::initWeather();
        ASSERT_TRUE(scripted.settle());
        EXPECT_TRUE(asked().empty()) << city;
    }
}

TEST_F(WeatherModelTest, AReplyThatIsNoJsonObjectKeepsTheLastWeather)
{
    VYKWeatherModel::initWeather();
    ASSERT_TRUE(scripted.settle());
    const auto first = VYKWeatherModel::weather();
    // Markup, a JSON array and an empty body: each must leave the stored weather as the first
    // reply set it.
    for (const char* body : {"<html>busy</html>", "[1,2]", ""}) {
        scripted.bank().script("weatherinfo/GetMoreWeather", Script::replyWith(Reply::text(body), 1));
        VYKWeatherModel::initWeather();
        ASSERT_TRUE(scripted.settle());
        EXPECT_EQ(VYKWeatherModel::weather(), first) << body;
    }
    // The one post belongs to the good reply; the three bad ones tell nobody.
    EXPECT_EQ(posts, 1);
}

TEST_F(WeatherModelTest, ASecondRequestCancelsTheFirst)
{
    // Holds back the first reply for 5 seconds while the second request is answered at once. Had
    // the first not been cancelled, its reply would bring a second post.
    scripted.bank().script("weatherinfo/GetMoreWeather", Script::delay(5, 1));
    VYKWeatherModel::initWeather();
    VYKWeatherModel::initWeather();
    ASSERT_TRUE(scripted.settle());
    EXPECT_EQ(posts, 1);
}

}  // namespace
