// The network type the screens show comes from kit's one reachability record.
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"

#include "kit/net/NetworkSession.h"
#include "kit/net/Reachability.h"

#include <gtest/gtest.h>

#include <vector>

using kit::net::Reachability;
using NetworkType = QMXShareUtil::NetworkType;
using Medium = QNetworkInformation::TransportMedium;
using Link = QNetworkInformation::Reachability;

namespace {

// Gives failure messages a readable name; a value outside the three cases ends at the question
// mark.
const char* nameOf(NetworkType t)
{
    switch (t) {
    case NetworkType::NotReachable: return "NotReachable";
    case NetworkType::WiFi: return "WiFi";
    case NetworkType::Cellular: return "Cellular";
    }
    return "?";
}

class NetworkTypeTest : public ::testing::Test {
protected:
    // The record is shared by the whole process, so a state left behind would reach the next test.
    void TearDown() override { Reachability::shared().setState(std::nullopt); }
};

TEST_F(NetworkTypeTest, ThePlatformsReportsMapToTheThreeTypes)
{
    struct Case {
        Link link;
        Medium medium;
        NetworkType expected;
        bool online;
    };
    // The two results answer different questions: the type tells whether the internet can be
    // reached, online whether requests are tried at all. Site with WiFi therefore gives
    // NotReachable and true.
    const Case cases[] = {
        {Link::Online, Medium::WiFi, NetworkType::WiFi, true},
        {Link::Online, Medium::Ethernet, NetworkType::WiFi, true},
        {Link::Online, Medium::Bluetooth, NetworkType::WiFi, true},
        {Link::Online, Medium::Unknown, NetworkType::WiFi, true},
        {Link::Online, Medium::Cellular, NetworkType::Cellular, true},
        // A link without the internet reaches none of the bank's servers, but
        // requests to a local test site or the loopback bank are still tried.
        {Link::Site, Medium::WiFi, NetworkType::NotReachable, true},
        {Link::Local, Medium::WiFi, NetworkType::NotReachable, true},
        {Link::Local, Medium::Cellular, NetworkType::NotReachable, true},
        {Link::Disconnected, Medium::Unknown, NetworkType::NotReachable, false},
        {Link::Disconnected, Medium::Cellular, NetworkType::NotReachable, false},
        // Nothing known: the requests go out and report for themselves.
        {Link::Unknown, Medium::Unknown, NetworkType::WiFi, true},
        {Link::Unknown, Medium::Cellular, NetworkType::WiFi, true},
    };
    for (const Case& c : cases) {
        // The link decides first and the medium counts only when the link is Online: Online with
        // Cellular gives Cellular, while Unknown with Cellular gives WiFi. Both calls below read
        // the state set here.
        Reachability::shared().setState(Reachability::stateFor(c.link, c.medium));
        const NetworkType got = QMXShareUtil::currntNetworkType();
        EXPECT_EQ(got, c.expected) << static_cast<int>(c.link) << "/" << static_cast<int>(c.medium) << ": got "
                                   << nameOf(got) << ", expected " << nameOf(c.expected);
        EXPECT_EQ(kit::net::NetworkSession::shared().isOnline(), c.online) << static_cast<int>(c.link);
    }
}

TEST_F(NetworkTypeTest, ATestsOfflineSwitchIsWhatTheScreensSee)
{
    // The session's switch writes to the same record, so the screens follow it without any
    // platform report.
    kit::net::NetworkSession::shared().setOnline(false);
    EXPECT_EQ(QMXShareUtil::currntNetworkType(), NetworkType::NotReachable);
    kit::net::NetworkSession::shared().setOnline(true);
    // Switching back on gives WiFi, the type used when no medium is known.
    EXPECT_EQ(QMXShareUtil::currntNetworkType(), NetworkType::WiFi);
}

TEST_F(NetworkTypeTest, ObserversHearEachChangeUntilTheirTokenGoes)
{
    // Lives outside the block, so it outlasts the token whose callback writes to it.
    std::vector<Reachability::State> heard;
    {
        // Observing does not report the current state; the first entry is the first change. The
        // token ends with the block, and the later ViaWiFi is not heard.
        auto token = Reachability::shared().observe([&](Reachability::State s) { heard.push_back(s); });
        Reachability::shared().setState(Reachability::State::ViaCellular);
        // Setting the state it already has calls no observer, so ViaCellular appears once in the
        // list.
        Reachability::shared().setState(Reachability::State::ViaCellular);  // no change
        Reachability::shared().setState(Reachability::State::NotReachable);
    }
    Reachability::shared().setState(Reachability::State::ViaWiFi);
    EXPECT_EQ(heard, (std::vector<Reachability::State>{Reachability::State::ViaCellular, Reachability::State::NotReachable}));
}

}  // namespace
