/*
 * Checks that launching the app starts the map service and registers the sharing channels, and
 * that leaving and returning to the foreground pauses and resumes map views. The delegate is
 * called directly, with no running application around it. The sharing kit and the map service keep
 * state outside the delegate, so the fixture resets both before and after each test.
 */
#include "QMXMobileBank/QMXMobileBank/AppDelegate.h"
#include "QMXMobileBank/QMXMobileBank/Platform/QMXShareKit.h"
#include "kit/core/Settings.h"
#include "kit/test/SettingsScope.h"

#include <gtest/gtest.h>

namespace {

class AppDelegateTest : public ::testing::Test {
protected:
    // Declared before the delegate, so the settings scope is in place when the delegate is built
    // and outlasts it.
    kit::test::SettingsScope settings;
    AppDelegate app;
    AppDelegateTest()
    {
        QMXShareKit::shared().resetForTesting();
        QMXMapService::resetForTesting();
    }
    ~AppDelegateTest() override
    {
        QMXShareKit::shared().resetForTesting();
        QMXMapService::resetForTesting();
    }
    // Reads the expected value from the same settings the launch uses, so the tests hold no keys
    // of their own.
    static QString setting(const char* name)
    {
        return kit::core::Settings::shared().string(QStringLiteral("shell.") + QLatin1String(name));
    }
};

TEST_F(AppDelegateTest, LaunchStartsTheMapThenSharingThenItsThreeChannelsWithTheirSettings)
{
    EXPECT_TRUE(app.didFinishLaunching());
    ASSERT_NE(app.mapService(), nullptr);
    EXPECT_TRUE(app.mapService()->isStarted());
    const QMXShareKit& kit = QMXShareKit::shared();
    EXPECT_EQ(kit.appKey(), setting("sharingAppKey"));
    EXPECT_EQ(kit.channels(), QStringList({"SMS", "WeChat", "QQ"}));
    EXPECT_EQ(kit.channelKey("WeChat"), setting("weChatAppId"));
    EXPECT_EQ(kit.channelKey("QQ"), setting("qqAppKey"));
}

TEST_F(AppDelegateTest, ARefusedMapKeyDoesNotStopTheLaunch)
{
    // Overrides the map key before launch. The service object still exists but is not started, and
    // sharing still gets its three channels.
    kit::core::Settings::shared().set("shell.mapAccessKey", "short");
    EXPECT_TRUE(app.didFinishLaunching());
    EXPECT_FALSE(app.mapService()->isStarted());
    EXPECT_EQ(QMXShareKit::shared().channels().size(), 3);
}

TEST_F(AppDelegateTest, InactivePausesTheMapViewsAndActiveResumesThemOnceEach)
{
    app.applicationWillResignActive();
    EXPECT_TRUE(QMXMapService::mapViewsPaused());
    app.applicationDidBecomeActive();
    EXPECT_FALSE(QMXMapService::mapViewsPaused());
    // One pause and one resume; the counts would show a doubled call that the paused flag alone
    // would hide.
    EXPECT_EQ(QMXMapService::pauseCount(), 1);
    EXPECT_EQ(QMXMapService::resumeCount(), 1);
}

}  // namespace
