/*
 * Turns coordinates into city names from a table held in memory. Loading goes from file to bytes
 * to checked rows, and one bad row refuses the whole table. A lookup searches the table at once,
 * but its answer is posted to the main run loop, so the completion does not run inside the call
 * that asked. The geocoder keeps the ids of its posts and cancels them when it is destroyed.
 */
#include "kit/services/CityTableGeocoder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace kit::services {

CityTableGeocoder::CityTableGeocoder(std::shared_ptr<const std::vector<City>> table) : table_(std::move(table)) {}

CityTableGeocoder::~CityTableGeocoder()
{
    // The posted tasks hold the caller's completion, which must not run once the geocoder is gone.
    for (auto id : pending_)
        core::RunLoop::main().cancel(id);
}

std::optional<CityTableGeocoder::City> CityTableGeocoder::cityAt(const Coordinate& where) const
{
    // A NaN or infinite coordinate has no usable distance to a city, so it counts as lying in
    // none.
    if (!table_ || !std::isfinite(where.latitude) || !std::isfinite(where.longitude))
        return std::nullopt;
    std::optional<City> best;
    double bestDistance = 0;
    for (const City& city : *table_) {
        const double d = distanceInMetres(where, city.centre);
        // The radius is tested before nearness: with one city 6000 m away of radius 5000 and
        // another 9000 m away of radius 20000, the farther one wins. At equal distances the
        // earlier row stays.
        if (d <= city.radiusMetres && (!best || d < bestDistance)) {
            best = city;
            bestDistance = d;
        }
    }
    return best;
}

void CityTableGeocoder::reverseGeocodeLocation(const Coordinate& where, Completion completion)
{
    std::vector<Placemark> found;
    // A place outside every city is no error: the completion gets an empty list.
    if (auto city = cityAt(where))
        found.push_back({city->name, city->name, QString()});
    pending_.push_back(core::RunLoop::main().post([found = std::move(found), completion = std::move(completion)] {
        if (completion)
            completion(found, std::nullopt);
    }));
}

std::optional<std::vector<CityTableGeocoder::City>> CityTableGeocoder::parseTable(const QByteArray& json, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<std::vector<City>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (json.size() > kMaxTableBytes)
        return fail(QStringLiteral("city table too large"));
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isArray())
        return fail(QStringLiteral("city table is not a JSON list"));
    std::vector<City> cities;
    int index = 0;
    for (const QJsonValue& value : doc.array()) {
        // A value that is not an object gives an empty row here, which the check below refuses.
        const QJsonObject row = value.toObject();
        const QString name = row.value(QStringLiteral("name")).toString();
        const QJsonValue lat = row.value(QStringLiteral("latitude"));
        const QJsonValue lon = row.value(QStringLiteral("longitude"));
        const QJsonValue radius = row.value(QStringLiteral("radius"));
        // The index in the message counts from 0, so a fault in the first row is reported as row
        // 0.
        if (!value.isObject() || name.isEmpty() || !lat.isDouble() || !lon.isDouble() || !radius.isDouble()
            || std::abs(lat.toDouble()) > 90 || std::abs(lon.toDouble()) > 180 || !(radius.toDouble() > 0))
            return fail(QStringLiteral("city table row %1 is not {name, latitude, longitude, radius}").arg(index));
        cities.push_back({name, {lat.toDouble(), lon.toDouble()}, radius.toDouble()});
        ++index;
    }
    return cities;
}

std::optional<std::vector<CityTableGeocoder::City>> CityTableGeocoder::loadTable(const QString& path, QString* error)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("city table cannot be read: %1").arg(path);
        return std::nullopt;
    }
    // Reading one byte past the limit lets parseTable see 4194305 bytes and refuse the file
    // without loading all of it.
    const QByteArray bytes = file.read(kMaxTableBytes + 1);
    return parseTable(bytes, error);
}

}  // namespace kit::services
