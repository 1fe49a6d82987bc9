#pragma once

#include <QNetworkInformation>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kit::net {

// The one record of whether the device reaches the internet, and over what.
// The application feeds it from the platform's reports, tests set it; the
// requests and the screens that show the link read only this. Main thread only.
class Reachability {
public:
    enum class State {
        NotReachable,  // no link, or a link without the internet
        ViaWiFi,       // Wi-Fi, ethernet or any other non-cellular medium
        ViaCellular,
    };

    static Reachability& shared();

    // Unknown until told: counted as reachable over Wi-Fi, so that a desktop
    // without a reachability backend still sends (the requests then report
    // an absent server themselves).
    State state() const { return state_.value_or(State::ViaWiFi); }
    bool isKnown() const { return state_.has_value(); }
    bool isReachable() const { return state() != State::NotReachable; }
    // Observers hear each change of state().
    void setState(std::optional<State> state);

    // The state for the platform's report.
    static std::optional<State> stateFor(QNetworkInformation::Reachability reachability,
                                         QNetworkInformation::TransportMedium medium);

    // Ends the observation when destroyed.
    class Token {
    public:
        Token() = default;
        ~Token();
        Token(Token&& other) noexcept;
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;

    private:
        friend class Reachability;
        Token(std::weak_ptr<std::map<int, std::function<void(State)>>> observers, int id);
        std::weak_ptr<std::map<int, std::function<void(State)>>> observers_;
        int id_ = 0;
    };
    [[nodiscard]] Token observe(std::function<void(State)> fn);

    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

private:
    Reachability() = default;
    std::optional<State> state_;
    std::shared_ptr<std::map<int, std::function<void(State)>>> observers_ =
        std::make_shared<std::map<int, std::function<void(State)>>>();
    int nextId_ = 1;
};

const char* toString(Reachability::State state);

}  // namespace kit::net
