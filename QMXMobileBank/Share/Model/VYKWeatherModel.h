#pragma once

#include "kit/core/WeakPtr.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class QMXHTTPRequest;

// The weather of the user's city from the outside weather service, handed
// on raw: "WeatherUpdataNotification" (sender the model, user info
// {"weather": the reply text}) once a reply that is a JSON object arrived.
// Main thread only.
class VYKWeatherModel {
public:
    static constexpr const char* kWeatherUpdataNotification = "WeatherUpdataNotification";
    static constexpr const char* kServicePath = "weatherinfo/GetMoreWeather?cityCode=%1&weatherType=0";

    static VYKWeatherModel& sharedModel();
    // The class operations: one request of the shared model; its reply text.
    static void initWeather();
    static std::optional<QString> weather();

    VYKWeatherModel();
    ~VYKWeatherModel();
    VYKWeatherModel(const VYKWeatherModel&) = delete;
    VYKWeatherModel& operator=(const VYKWeatherModel&) = delete;

    void sendRequest();

    const std::optional<QString>& weatherText() const { return weather_; }
    const std::optional<double>& lastUpdataTime() const { return lastUpdataTime_; }
    QMXHTTPRequest* request() const { return request_.get(); }

    // The city-code table of the resources ("weather.json"): the code of a
    // city, none when the table or the city is missing.
    static std::optional<QString> cityCode(const QString& city);

    static void resetSharedModelForTesting();

private:
    std::optional<QString> weather_;
    std::optional<double> lastUpdataTime_;
    std::unique_ptr<QMXHTTPRequest> request_;
    kit::core::WeakPtrFactory<VYKWeatherModel> weakFactory_{this};
};
