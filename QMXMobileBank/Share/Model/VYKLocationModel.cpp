/*
 * Tracks the user's position and the city it lies in, and offers the last known or default place
 * until a lookup has answered. refreshLocation decides whether a position service is needed; each
 * fix that moved far enough is sent to a geocoder, and the answer updates the shared globals, the
 * stored record and the observers. The handlers hold weak pointers to the model, since fixes and
 * answers may come after it has gone.
 */
#include "QMXMobileBank/Share/Model/VYKLocationModel.h"

#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kit/core/Clock.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Numbers.h"
#include "kit/core/Paths.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"
#include "kit/core/UserDefaults.h"
#include "kit/services/CityTableGeocoder.h"
#include "kit/services/ScriptedPositionSource.h"

#include <cmath>

#include <algorithm>

using kit::services::Coordinate;

namespace {

// The slot holds an owning pointer so that tests can destroy the model; the next sharedModel call
// then builds a new one from the stored record. Creation takes no lock, so calls belong on one
// thread.
std::unique_ptr<VYKLocationModel>& sharedSlot()
{
    static std::unique_ptr<VYKLocationModel> model;
    return model;
}

// Coordinates occur both as text, which is how a lookup stores them, and as numbers, which is how
// the settings give them, so both forms are accepted.
bool isCoordinateValue(const QVariant& v)
{
    const int type = v.typeId();
    return type == QMetaType::QString || type == QMetaType::Double || type == QMetaType::LongLong
        || type == QMetaType::Int;
}

double now()
{
    return kit::core::RunLoop::main().clock().now();
}

}  // namespace

VYKLocationModel& VYKLocationModel::sharedModel()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<VYKLocationModel>();
    return *slot;
}

void VYKLocationModel::resetSharedModelForTesting()
{
    sharedSlot().reset();
}

void VYKLocationModel::initLocation()
{
    sharedModel().refreshLocation();
}

QVariantMap VYKLocationModel::location()
{
    // This does not wait for the refresh: the caller gets the place held now, and a later one is
    // announced by notification.
    initLocation();
    return sharedModel().currentLocation();
}

std::optional<QVariantMap> VYKLocationModel::getLastLocation()
{
    const QVariant stored = kit::core::UserDefaults::standard().object(QString::fromLatin1(kLastLocationKey));
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap record = stored.toMap();
    // A record with a missing or wrongly typed field is refused as a whole, and the constructor
    // then uses the default place. An empty city name still passes, because only the type is
    // checked.
    if (record.value("city").typeId() != QMetaType::QString || !isCoordinateValue(record.value("latitude"))
        || !isCoordinateValue(record.value("longitude")))
        return std::nullopt;
    return record;
}

void VYKLocationModel::saveLastLocation(const QVariantMap& record)
{
    auto& defaults = kit::core::UserDefaults::standard();
    defaults.set(QString::fromLatin1(kLastLocationKey), record);
    defaults.synchronize();
}

QString VYKLocationModel::defaultCityName()
{
    return kit::core::Settings::shared().string(QStringLiteral("search.defaultCity"));
}

QVariantMap VYKLocationModel::defaultLocation()
{
    const auto& settings = kit::core::Settings::shared();
    return {{"city", defaultCityName()},
            {"latitude", settings.number(QStringLiteral("search.defaultLatitude"))},
            {"longitude", settings.number(QStringLiteral("search.defaultLongitude"))}};
}

QString VYKLocationModel::coordinateText(const QVariant& value)
{
    // Fifteen significant digits hide the binary rounding of a double, so 39.9 reads "39.9" and
    // not a long tail of digits. Text passes through unchanged.
    if (value.typeId() == QMetaType::Double)
        return kit::core::Numbers::format("%.15g", value.toDouble());
    return value.toString();
}

VYKLocationModel::VYKLocationModel()
{
    // The stored time is not taken over as the last update time, so a new model looks for a
    // position at its first refresh however recent the record is.
    location_ = getLastLocation().value_or(defaultLocation());
}

VYKLocationModel::~VYKLocationModel()
{
    // The weak pointers are cut before the service is stopped, so a fix delivered during the stop
    // no longer reaches this object.
    weakFactory_.invalidateWeakPtrs();
    if (locService_)
        locService_->stop();
}

void VYKLocationModel::refreshLocation()
{
    // The time is set only when a city lookup has answered, so it measures the age of the last
    // answer and not of the last fix. An age of exactly the limit still counts as fresh.
    if (lastUpdataTime_ && !(now() - *lastUpdataTime_ > kRefreshSeconds))
        return;
    // Still waiting for the first lookup: a new service would only start the wait again.
    if (!lastUpdataTime_ && locService_ && locService_->isStarted())
        return;
    getLatitudeAndLongitude_USE_MapService();
}

void VYKLocationModel::getLatitudeAndLongitude_USE_MapService()
{
    // Two running services would both deliver every fix.
    if (locService_)
        locService_->stop();
    locService_ = kit::services::PositionSource::create();
    locService_->setDesiredAccuracy(kDesiredAccuracyMetres);
    auto weak = weakFactory_.getWeakPtr();
    locService_->setFixHandler([weak](const Coordinate& fix) {
        if (auto* self = weak.get())
            self->didUpdateUserLocation(fix);
    });
    locService_->start();
}

void VYKLocationModel::didUpdateUserLocation(const Coordinate& fix)
{
    // The distance is measured from the last kept fix, not the last delivered one, so slow
    // movement adds up. Were the filter 100 metres, two steps of 60 in one direction would drop
    // the first fix and keep the second at 120.
    if (lastKeptFix_ && kit::services::distanceInMetres(*lastKeptFix_, fix) <= kDistanceFilterMetres)
        return;
    lastKeptFix_ = fix;
    // The format keeps six significant digits, so 39.915123 becomes "39.9151" and 116.404269
    // becomes "116.404".
    latitude_ = kit::core::Numbers::format("%g", fix.latitude);
    longitude_ = kit::core::Numbers::format("%g", fix.longitude);
    auto& global = QMXMBankGlobal::sharedData();
    global.setLatitude(*latitude_);
    global.setLongitude(*longitude_);

    auto geocoder = makeGeocoder();
    kit::services::ReverseGeocoder* asked = geocoder.get();
    // The geocoder joins the list before it is asked, so an answer given at once still finds it
    // there. The bare pointer stays valid because moving the owner doesn't move the object, and it
    // later tells which geocoder has answered.
    geocoders_.push_back(std::move(geocoder));
    auto weak = weakFactory_.getWeakPtr();
    asked->reverseGeocodeLocation(fix, [weak, asked](const std::vector<kit::services::Placemark>& found,
                                                     const std::optional<QString>&) {
        if (auto* self = weak.get())
            self->cityLookedUp(asked, found.empty() ? std::nullopt : std::optional<QString>(found.front().locality));
    });
}

void VYKLocationModel::cityLookedUp(kit::services::ReverseGeocoder* geocoder, const std::optional<QString>& locality)
{
    // The geocoder is inside its own answer: it goes once that has returned.
    auto it = std::find_if(geocoders_.begin(), geocoders_.end(), [&](const auto& g) { return g.get() == geocoder; });
    if (it != geocoders_.end()) {
        // A shared pointer lets the posted lambda own the geocoder and still be copied; the
        // geocoder is released with the lambda, after the loop has run it.
        std::shared_ptr<kit::services::ReverseGeocoder> done(std::move(*it));
        geocoders_.erase(it);
        kit::core::RunLoop::main().post([done] {});
    }

    cityName_ = locality;
    // The suffix is dropped so that "北京市" becomes "北京". The removal takes out every occurrence of
    // the character, not just a final one.
    if (cityName_ && !QMXUtil::strNilOrEmpty2(*cityName_))
        cityName_->remove(QStringLiteral("市"));
    // When no place was found the globals get the default city, while the record and the
    // notification carry an empty city name beside the real coordinates.
    QMXMBankGlobal::sharedData().setCityName(cityName_ ? *cityName_ : defaultCityName());

    location_ = {{"city", cityName_.value_or(QString())},
                 {"latitude", latitude_.value_or(QString())},
                 {"longitude", longitude_.value_or(QString())}};
    lastUpdataTime_ = now();
    QVariantMap stored = location_;
    // Only the stored copy carries the time; the notification sends the place without it.
    stored.insert(QString::fromLatin1(kTimeKey), *lastUpdataTime_);
    saveLastLocation(stored);
    kit::core::NotificationCenter::defaultCenter().post(QString::fromLatin1(kLocationUpdataNotification), this,
                                                        location_);
}

std::unique_ptr<kit::services::ReverseGeocoder> VYKLocationModel::makeGeocoder()
{
    // An installed factory wins over the table. The table is loaded at the first call that finds
    // no factory and is then shared by all geocoders made here.
    if (kit::services::ReverseGeocoder::hasFactory())
        return kit::services::ReverseGeocoder::create();
    // The offline city table of the resources, read once; a missing or
    // broken table finds no city.
    static const auto table = [] {
        auto cities = kit::services::CityTableGeocoder::loadTable(
            kit::core::Paths::pathForResource(QStringLiteral("cities"), QStringLiteral("json")));
        return std::make_shared<const std::vector<kit::services::CityTableGeocoder::City>>(
            cities.value_or(std::vector<kit::services::CityTableGeocoder::City>()));
    }();
    return std::make_unique<kit::services::CityTableGeocoder>(table);
}

bool VYKLocationModel::installScriptedRoute(QString* error)
{
    const QVariant setting = kit::core::Settings::shared().value(QStringLiteral("search.scriptedRoute"));
    const QVariantList steps = setting.toList();
    // An absent setting or an empty list means no route is wanted, so this returns false without
    // setting an error. A value that is not a list goes on and is reported below.
    if (!setting.isValid() || (setting.typeId() == QMetaType::QVariantList && steps.isEmpty()))
        return false;
    std::vector<kit::services::ScriptedPositionSource::Step> route;
    bool good = setting.typeId() == QMetaType::QVariantList;
    for (const QVariant& step : steps) {
        const QVariantMap m = step.toMap();
        const auto number = [&](const char* key, double limit) {
            const QVariant v = m.value(QString::fromLatin1(key));
            const bool isNumber = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong
                || v.typeId() == QMetaType::Int;
            const double d = v.toDouble();
            // The finite check is needed beside the limit, because a NaN compares false with any
            // limit and would pass. Numbers written as text are refused, and a missing key counts
            // as no number.
            if (!isNumber || !std::isfinite(d) || std::abs(d) > limit)
                good = false;
            return d;
        };
        const double after = number("after", 86400);
        const double latitude = number("latitude", 90);
        const double longitude = number("longitude", 180);
        if (!good || after < 0)
            break;
        route.push_back({after, {latitude, longitude}});
    }
    // A negative delay ends the loop without clearing the flag, so the count has to catch it: of
    // three steps with -5 in the second, only one reaches the route, and the whole setting is
    // refused.
    if (!good || route.size() != static_cast<std::size_t>(steps.size())) {
        if (error)
            *error = QStringLiteral("search.scriptedRoute: every step needs a non-negative \"after\" and a latitude and longitude on the earth");
        return false;
    }
    // The factory keeps its own copy of the route, so each source it makes is given all the steps.
    kit::services::PositionSource::setFactory(
        [route] { return std::make_unique<kit::services::ScriptedPositionSource>(route); });
    return true;
}
