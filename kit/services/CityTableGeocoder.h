#pragma once

#include "kit/core/RunLoop.h"
#include "kit/services/ReverseGeocoder.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace kit::services {

// An offline geocoder over a table of cities: a coordinate lies in the
// nearest city whose radius holds it, else in none.
class CityTableGeocoder : public ReverseGeocoder {
public:
    struct City {
        QString name;
        Coordinate centre;
        double radiusMetres = 0;
    };

    // Largest table file accepted.
    static constexpr qsizetype kMaxTableBytes = 4 * 1024 * 1024;

    explicit CityTableGeocoder(std::shared_ptr<const std::vector<City>> table);
    ~CityTableGeocoder() override;
    CityTableGeocoder(const CityTableGeocoder&) = delete;
    CityTableGeocoder& operator=(const CityTableGeocoder&) = delete;

    void reverseGeocodeLocation(const Coordinate& where, Completion completion) override;
    std::optional<City> cityAt(const Coordinate& where) const;

    // A table from JSON: a list of {"name", "latitude", "longitude",
    // "radius"} objects. None, with *error set, for anything else: not a
    // list, a row without a name, a coordinate out of range, a radius that
    // is no positive number.
    static std::optional<std::vector<City>> parseTable(const QByteArray& json, QString* error = nullptr);
    static std::optional<std::vector<City>> loadTable(const QString& path, QString* error = nullptr);

private:
    std::shared_ptr<const std::vector<City>> table_;
    std::vector<core::RunLoop::TaskId> pending_;
};

}  // namespace kit::services
