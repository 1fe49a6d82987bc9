/*
 * Stores one optional link state and tells observers when the state they can see changes.
 * stateFor() turns a platform report into a value that setState() accepts, with none for unknown.
 */
#include "kit/net/Reachability.h"

namespace kit::net {

Reachability& Reachability::shared()
{
    static Reachability reachability;
    return reachability;
}

void Reachability::setState(std::optional<State> state)
{
    // Both readings go through state(), where unknown reads as ViaWiFi. Moving from unknown to
    // ViaWiFi therefore notifies no one, although isKnown() changes, while unknown to NotReachable
    // does notify.
    const State before = this->state();
    state_ = state;
    const State now = this->state();
    if (now != before)
        observers_.notify(now);
}

std::optional<Reachability::State> Reachability::stateFor(QNetworkInformation::Reachability reachability,
                                                          QNetworkInformation::TransportMedium medium)
{
    using R = QNetworkInformation::Reachability;
    switch (reachability) {
    case R::Unknown:
        return std::nullopt;
    case R::Disconnected:
        return State::NotReachable;
    case R::Local:
    case R::Site:
        return State::LocalOnly;
    case R::Online:
        // The medium matters only when online: Online with an unknown medium still gives ViaWiFi.
        return medium == QNetworkInformation::TransportMedium::Cellular ? State::ViaCellular : State::ViaWiFi;
    }
    return std::nullopt;
}

kit::core::Subscription Reachability::observe(std::function<void(State)> fn)
{
    return observers_.add(std::move(fn));
}

const char* toString(Reachability::State state)
{
    switch (state) {
    case Reachability::State::NotReachable: return "NotReachable";
    case Reachability::State::LocalOnly: return "LocalOnly";
    case Reachability::State::ViaWiFi: return "ViaWiFi";
    case Reachability::State::ViaCellular: return "ViaCellular";
    }
    return "?";
}

}  // namespace kit::net
