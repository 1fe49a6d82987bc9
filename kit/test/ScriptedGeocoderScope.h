#pragma once

#include "kit/services/ReverseGeocoder.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace kit::test {

// For its lifetime every new reverse geocoder is held by the test: each
// lookup waits until the test answers it (in any order); a geocoder that
// was destroyed meanwhile gets nothing.
class ScriptedGeocoderScope {
public:
    struct Lookup {
        services::Coordinate where;
        bool answered = false;
    };

    ScriptedGeocoderScope();
    ~ScriptedGeocoderScope();
    ScriptedGeocoderScope(const ScriptedGeocoderScope&) = delete;
    ScriptedGeocoderScope& operator=(const ScriptedGeocoderScope&) = delete;

    std::size_t lookupCount() const;
    Lookup lookup(std::size_t n) const;
    // Answers lookup n with one placemark of that locality (none for nullopt);
    // false when it is unknown, answered, or its geocoder is gone.
    bool answer(std::size_t n, const std::optional<QString>& locality);
    bool fail(std::size_t n, const QString& error);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace kit::test
