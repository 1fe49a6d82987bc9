/*
 * Measures distances between coordinates and creates position sources, using the installed factory
 * or else Qt's source. Concrete sources pass their fixes through deliver to the listener.
 */
#include "kit/services/PositionSource.h"

#include "kit/services/QtPositionSource.h"

#include <cmath>
#include <numbers>

namespace kit::services {

namespace {
// A function-local static is built on first use, so a factory can be installed even during static
// initialisation.
PositionSource::Factory& installed()
{
    static PositionSource::Factory factory;
    return factory;
}
}  // namespace

double distanceInMetres(const Coordinate& a, const Coordinate& b)
{
    constexpr double kEarthRadius = 6371000.0;
    constexpr double kRadians = std::numbers::pi / 180.0;
    const double dLat = (b.latitude - a.latitude) * kRadians;
    const double dLon = (b.longitude - a.longitude) * kRadians;
    // The haversine formula; one degree of latitude comes to about 111,195 metres.
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(a.latitude * kRadians) * std::cos(b.latitude * kRadians) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift h just above 1 for opposite points, where asin would give NaN.
    return 2 * kEarthRadius * std::asin(std::sqrt(std::min(1.0, h)));
}

PositionSource::~PositionSource() = default;

std::unique_ptr<PositionSource> PositionSource::create()
{
    if (installed())
        return installed()();
    return std::make_unique<QtPositionSource>();
}

void PositionSource::setFactory(Factory factory)
{
    installed() = std::move(factory);
}

void PositionSource::deliver(const Coordinate& fix) const
{
    if (handler_)
        handler_(fix);
}

}  // namespace kit::services
