#include "kit/net/Reachability.h"

#include <vector>

namespace kit::net {

Reachability& Reachability::shared()
{
    static Reachability reachability;
    return reachability;
}

void Reachability::setState(std::optional<State> state)
{
    const State before = this->state();
    state_ = state;
    const State now = this->state();
    if (now == before)
        return;
    // Taken first: an observer may end its own or another observation.
    std::vector<int> ids;
    for (const auto& [id, fn] : *observers_)
        ids.push_back(id);
    auto observers = observers_;
    for (int id : ids) {
        auto it = observers->find(id);
        if (it == observers->end())
            continue;
        auto fn = it->second;
        fn(now);
    }
}

std::optional<Reachability::State> Reachability::stateFor(QNetworkInformation::Reachability reachability,
                                                          QNetworkInformation::TransportMedium medium)
{
    using R = QNetworkInformation::Reachability;
    switch (reachability) {
    case R::Unknown:
        return std::nullopt;
    case R::Disconnected:
    case R::Local:
    case R::Site:
        // A link that does not reach the internet reaches no server.
        return State::NotReachable;
    case R::Online:
        return medium == QNetworkInformation::TransportMedium::Cellular ? State::ViaCellular : State::ViaWiFi;
    }
    return std::nullopt;
}

Reachability::Token Reachability::observe(std::function<void(State)> fn)
{
    const int id = nextId_++;
    observers_->emplace(id, std::move(fn));
    return Token(observers_, id);
}

Reachability::Token::Token(std::weak_ptr<std::map<int, std::function<void(State)>>> observers, int id)
    : observers_(std::move(observers)), id_(id)
{
}

Reachability::Token::~Token()
{
    if (auto o = observers_.lock())
        o->erase(id_);
}

Reachability::Token::Token(Token&& other) noexcept : observers_(std::move(other.observers_)), id_(other.id_)
{
    other.observers_.reset();
}

Reachability::Token& Reachability::Token::operator=(Token&& other) noexcept
{
    if (this != &other) {
        if (auto o = observers_.lock())
            o->erase(id_);
        observers_ = std::move(other.observers_);
        id_ = other.id_;
        other.observers_.reset();
    }
    return *this;
}

const char* toString(Reachability::State state)
{
    switch (state) {
    case Reachability::State::NotReachable: return "NotReachable";
    case Reachability::State::ViaWiFi: return "ViaWiFi";
    case Reachability::State::ViaCellular: return "ViaCellular";
    }
    return "?";
}

}  // namespace kit::net
