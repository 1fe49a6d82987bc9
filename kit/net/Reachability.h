#pragma once

#include "kit/core/ObserverList.h"
#include "kit/core/Subscription.h"

#include <QNetworkInformation>

#include <functional>
#include <optional>

namespace kit::net {

// The one record of whether the device reaches the internet, and over what.
// The application feeds it from the platform's reports, tests set it; the
// requests and the screens that show the link read only this. Main thread only.
class Reachability {
public:
    enum class State {
        NotReachable,  // no link at all
        LocalOnly,     // a link to the local network or site, without the internet
        ViaWiFi,       // the internet over Wi-Fi, ethernet or any other non-cellular medium
        ViaCellular,   // the internet over the cellular network
    };

    static Reachability& shared();

    // Unknown until told: counted as reachable over Wi-Fi, so that a desktop
    // without a reachability backend still sends (the requests then report
    // an absent server themselves).
    State state() const { return state_.value_or(State::ViaWiFi); }
    bool isKnown() const { return state_.has_value(); }
    // Whether a request may be tried: any link will do, since the servers of
    // a test site or the loopback bank sit on local links.
    bool hasLink() const { return state() != State::NotReachable; }
    // Whether the internet is reached (what the screens call the network type).
    bool reachesInternet() const { return state() == State::ViaWiFi || state() == State::ViaCellular; }
    // Observers hear each change of state().
    void setState(std::optional<State> state);

    // The state for the platform's report.
    static std::optional<State> stateFor(QNetworkInformation::Reachability reachability,
                                         QNetworkInformation::TransportMedium medium);

    // Destroying the handle ends the observation.
    [[nodiscard]] kit::core::Subscription observe(std::function<void(State)> fn);

    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

private:
    Reachability() = default;
    std::optional<State> state_;
    kit::core::ObserverList<std::function<void(State)>> observers_;
};

const char* toString(Reachability::State state);

}  // namespace kit::net
