/*
 * Replaces the reverse geocoder factory with one whose geocoders only queue their lookups, which
 * the test then completes or fails by number. Numbers follow the order of the requests across all
 * geocoders. The queue is shared by the scope, the factory and the geocoders, so a geocoder that
 * outlives the scope can still add to it.
 */
#include "kit/test/ScriptedGeocoderScope.h"

#include "kit/core/WeakPtr.h"

namespace kit::test {

struct ScriptedGeocoderScope::State {
    struct Entry {
        services::Coordinate where;
        services::ReverseGeocoder::Completion completion;
        // Weak, so that a lookup does not keep its geocoder alive and answering can tell when it
        // is gone.
        core::WeakPtr<services::ReverseGeocoder> owner;
        bool answered = false;
    };
    std::vector<Entry> lookups;
};

namespace {

class HeldGeocoder : public services::ReverseGeocoder {
public:
    explicit HeldGeocoder(std::shared_ptr<ScriptedGeocoderScope::State> state) : state_(std::move(state)) {}
    void reverseGeocodeLocation(const services::Coordinate& where, Completion completion) override
    {
        state_->lookups.push_back({where, std::move(completion), weakFactory_.getWeakPtr(), false});
    }

private:
    std::shared_ptr<ScriptedGeocoderScope::State> state_;
    core::WeakPtrFactory<services::ReverseGeocoder> weakFactory_{this};
};

}  // namespace

ScriptedGeocoderScope::ScriptedGeocoderScope() : state_(std::make_shared<State>())
{
    services::ReverseGeocoder::setFactory([state = state_] { return std::make_unique<HeldGeocoder>(state); });
}

ScriptedGeocoderScope::~ScriptedGeocoderScope()
{
    services::ReverseGeocoder::setFactory({});
}

std::size_t ScriptedGeocoderScope::lookupCount() const
{
    return state_->lookups.size();
}

ScriptedGeocoderScope::Lookup ScriptedGeocoderScope::lookup(std::size_t n) const
{
    // An unknown number gives a default Lookup, which reads as not answered; lookupCount() tells
    // the two apart.
    if (n >= state_->lookups.size())
        return {};
    return {state_->lookups[n].where, state_->lookups[n].answered};
}

bool ScriptedGeocoderScope::answer(std::size_t n, const std::optional<QString>& locality)
{
    if (n >= state_->lookups.size() || state_->lookups[n].answered || !state_->lookups[n].owner.get())
        return false;
    // Marked before the completion runs, so answering the same lookup again from inside it returns
    // false.
    state_->lookups[n].answered = true;
    std::vector<services::Placemark> found;
    if (locality)
        found.push_back({*locality, *locality, QString()});
    // Copied because the completion may start another lookup, and growing the vector would move
    // the function being run.
    auto completion = state_->lookups[n].completion;
    if (completion)
        completion(found, std::nullopt);
    return true;
}

bool ScriptedGeocoderScope::fail(std::size_t n, const QString& error)
{
    if (n >= state_->lookups.size() || state_->lookups[n].answered || !state_->lookups[n].owner.get())
        return false;
    state_->lookups[n].answered = true;
    auto completion = state_->lookups[n].completion;
    if (completion)
        completion({}, error);
    return true;
}

}  // namespace kit::test
