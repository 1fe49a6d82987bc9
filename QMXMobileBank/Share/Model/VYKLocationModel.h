#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/services/PositionSource.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace kit::services {
class ReverseGeocoder;
}

// The application's one source of the user's position and city: turns each
// fix into "%g" texts, looks its city up, and publishes the result in its
// record, in the global state object and by "LocationUpdataNotification"
// (sender the model, user info the record). "LastLocation" keeps the latest
// fix with the time it was located. Main thread only.
class VYKLocationModel {
public:
    static constexpr const char* kLocationUpdataNotification = "LocationUpdataNotification";
    static constexpr const char* kLastLocationKey = "LastLocation";
    // The stored record's extra key: when its city lookup completed (seconds since the epoch).
    static constexpr const char* kTimeKey = "time";
    static constexpr double kRefreshSeconds = 1800;
    static constexpr double kDistanceFilterMetres = 100;
    static constexpr double kDesiredAccuracyMetres = 10;

    static VYKLocationModel& sharedModel();
    // The class operations: the shared model's refresh rule, and its record
    // after that (never empty).
    static void initLocation();
    static QVariantMap location();
    // The stored record, none when there is none or it is no record
    // ({"city": text, "latitude"/"longitude": texts or numbers}).
    static std::optional<QVariantMap> getLastLocation();
    static void saveLastLocation(const QVariantMap& record);
    // The record of the bank's home city (settings), coordinates as numbers.
    static QVariantMap defaultLocation();
    // A record's coordinate as readers write it: a text as it stands, a
    // number in its plain decimal form.
    static QString coordinateText(const QVariant& value);
    static QString defaultCityName();

    VYKLocationModel();
    ~VYKLocationModel();
    VYKLocationModel(const VYKLocationModel&) = delete;
    VYKLocationModel& operator=(const VYKLocationModel&) = delete;

    // The instance's own refresh rule: locates when there is no completed
    // lookup yet or the last one is more than 30 minutes old.
    void refreshLocation();
    // Stops the running service and starts a new one.
    void getLatitudeAndLongitude_USE_MapService();
    // A fix from the service: dropped within 100 m of the last one kept.
    void didUpdateUserLocation(const kit::services::Coordinate& fix);

    const QVariantMap& currentLocation() const { return location_; }
    const std::optional<double>& lastUpdataTime() const { return lastUpdataTime_; }
    const std::optional<QString>& Latitude() const { return latitude_; }
    const std::optional<QString>& Longitude() const { return longitude_; }
    const std::optional<QString>& CityName() const { return cityName_; }
    const kit::services::PositionSource* locService() const { return locService_.get(); }
    std::size_t pendingLookups() const { return geocoders_.size(); }

    // The demo's walk: when the setting "search.scriptedRoute" lists steps
    // ({"after": seconds, "latitude", "longitude"}), every position source is
    // a scripted one playing them. False (the device's source stays) when the
    // list is empty; false with *error for a list that is no route.
    static bool installScriptedRoute(QString* error = nullptr);

    // Tests: the next sharedModel() starts from the stored state again.
    static void resetSharedModelForTesting();

private:
    void cityLookedUp(kit::services::ReverseGeocoder* geocoder, const std::optional<QString>& locality);
    static std::unique_ptr<kit::services::ReverseGeocoder> makeGeocoder();

    QVariantMap location_;
    std::optional<double> lastUpdataTime_;
    std::optional<QString> latitude_;
    std::optional<QString> longitude_;
    std::optional<QString> cityName_;
    std::optional<kit::services::Coordinate> lastKeptFix_;
    std::unique_ptr<kit::services::PositionSource> locService_;
    std::vector<std::unique_ptr<kit::services::ReverseGeocoder>> geocoders_;
    kit::core::WeakPtrFactory<VYKLocationModel> weakFactory_{this};
};
