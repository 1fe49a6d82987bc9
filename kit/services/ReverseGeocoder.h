#pragma once

#include "kit/services/PositionSource.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit::services {

// What a geocoder knows of a place.
struct Placemark {
    QString name;
    QString locality;  // the city
    QString country;
};

// Finds the places at a coordinate. The answer always comes later on the
// main thread, never from inside the call; destroying the geocoder drops an
// answer still due.
class ReverseGeocoder {
public:
    // Placemarks (possibly none), and an error text when the lookup failed.
    using Completion = std::function<void(const std::vector<Placemark>&, const std::optional<QString>& error)>;
    using Factory = std::function<std::unique_ptr<ReverseGeocoder>()>;

    virtual ~ReverseGeocoder();
    virtual void reverseGeocodeLocation(const Coordinate& where, Completion completion) = 0;

    // A new geocoder from the installed factory; without one, a geocoder
    // that finds nothing.
    static std::unique_ptr<ReverseGeocoder> create();
    static void setFactory(Factory factory);
    static bool hasFactory();
};

}  // namespace kit::services
