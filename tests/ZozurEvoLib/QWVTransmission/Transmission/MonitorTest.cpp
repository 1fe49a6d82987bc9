// The presence monitor on a scripted audio route: flags, reports and their
// one-second spacing.

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransmitFlags.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/monitor.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/ScriptedAudioRoute.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/monitorTestApi.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using kit::media::AudioRoute;
using kit::media::AudioRouteChange;

class RecordingDelegate final : public QWVTransmitDelegate {
public:
    void didTheDeviceConnected() override { reports << QStringLiteral("connected"); }
    void didTheDeviceDisconnected() override { reports << QStringLiteral("disconnected"); }
    kit::core::WeakPtr<QWVTransmitDelegate> weak() { return weakFactory_.getWeakPtr(); }
    QStringList reports;

private:
    kit::core::WeakPtrFactory<RecordingDelegate> weakFactory_{this};
};

class Monitor : public ::testing::Test {
protected:
    kit::test::ManualClockScope clock_;
    kit::test::ScriptedAudioRoute route_;
    RecordingDelegate delegate_;

    Monitor()
    {
        monitorTestApi::reset();
        monitor::setRouteSource(&route_);
        setTransmitType(2);
    }
    ~Monitor() override { monitorTestApi::reset(); }

    monitor& m() { return monitor::theMonitor(); }

    // Started with the key in the jack, the delegate set, the first report taken.
    void startPlugged()
    {
        route_.change(AudioRoute::HeadsetWithMicrophone, AudioRouteChange::Other);
        m().startMonitor();
        m().setTheDelegate(delegate_.weak());
        delegate_.reports.clear();
        clock_.advance(5);
    }
};

TEST_F(Monitor, StartingWithTheKeyInTheJack)
{
    route_.change(AudioRoute::HeadsetWithMicrophone, AudioRouteChange::Other);
    m().startMonitor();
    EXPECT_TRUE(m().isAudioConnected());
    EXPECT_EQ(QWVZozurEvoRemoved.load(), 0);
    EXPECT_EQ(QWV_IsFirstTransmit.load(), 1);
}

TEST_F(Monitor, ADelegateBeforeTheMonitorStartsHearsNothing)
{
    m().setTheDelegate(delegate_.weak());
    EXPECT_TRUE(delegate_.reports.isEmpty());
}

TEST_F(Monitor, WithNoKeyTheDelegateHearsDisconnected)
{
    m().startMonitor();
    QWV_IsFirstTransmit = 0;
    m().setTheDelegate(delegate_.weak());
    EXPECT_EQ(delegate_.reports, QStringList{QStringLiteral("disconnected")});
    EXPECT_EQ(QWV_IsFirstTransmit.load(), 1);
}

TEST_F(Monitor, PullingOutAndPluggingIn)
{
    startPlugged();
    route_.pullOut();
    EXPECT_EQ(QWVZozurEvoRemoved.load(), 1);
    QWV_IsFirstTransmit = 0;
    clock_.advance(2);
    route_.plugIn();
    EXPECT_EQ(QWVZozurEvoRemoved.load(), 0);
    EXPECT_EQ(QWV_IsFirstTransmit.load(), 1);
    EXPECT_EQ(delegate_.reports, (QStringList{QStringLiteral("disconnected"), QStringLiteral("connected")}));
}

TEST_F(Monitor, RouteChangesThatMeanNothing)
{
    startPlugged();
    const struct {
        const char* name;
        AudioRoute route;
        AudioRouteChange reason;
    } cases[] = {
        {"headphones without microphone", AudioRoute::Headphones, AudioRouteChange::OldDeviceUnavailable},
        {"headphones plugged", AudioRoute::Headphones, AudioRouteChange::NewDeviceAvailable},
        {"another reason", AudioRoute::SpeakerAndMicrophone, AudioRouteChange::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        route_.change(c.route, c.reason);
        EXPECT_EQ(QWVZozurEvoRemoved.load(), 0);
        EXPECT_TRUE(delegate_.reports.isEmpty());
    }
}

TEST_F(Monitor, TwoRemovalsSendOneReport)
{
    startPlugged();
    route_.pullOut();
    clock_.advance(3);
    route_.pullOut();
    EXPECT_EQ(delegate_.reports, QStringList{QStringLiteral("disconnected")});
}

TEST_F(Monitor, ReportsOfOneKindAreASecondApart)
{
    const struct {
        double gap;
        int reports;
    } cases[] = {{0.5, 1}, {0.999, 1}, {1.0, 2}, {3.0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        monitorTestApi::reset();
        monitor::setRouteSource(&route_);
        setTransmitType(2);
        startPlugged();
        route_.plugIn();
        clock_.advance(c.gap);
        route_.plugIn();
        EXPECT_EQ(delegate_.reports.size(), c.reports);
    }
}

TEST_F(Monitor, ARemovedDelegateHearsNothingAndADeadOneIsSkipped)
{
    startPlugged();
    m().removeTheDelegate();
    route_.pullOut();
    EXPECT_TRUE(delegate_.reports.isEmpty());
    clock_.advance(2);
    {
        RecordingDelegate gone;
        m().setTheDelegate(gone.weak());
    }
    clock_.advance(2);
    route_.plugIn();
    EXPECT_TRUE(delegate_.reports.isEmpty());
}

}  // namespace
