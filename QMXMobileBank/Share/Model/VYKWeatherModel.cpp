/*
 * Asks the weather service for the weather of the user's city and keeps the last good reply as raw
 * text. sendRequest takes the city from VYKLocationModel, turns it into a code through cityCode
 * and starts a GET; its completion block stores the text and the time before it posts the
 * notification. A missing city, an unlisted city or a bad reply leaves the stored weather as it
 * was.
 */
#include "QMXMobileBank/Share/Model/VYKWeatherModel.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/Share/Model/VYKLocationModel.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Paths.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"

#include <QFile>
#include <QUrl>

namespace {

// The slot is created on first use; emptying it makes the next sharedModel() build a new model.
std::unique_ptr<VYKWeatherModel>& sharedSlot()
{
    static std::unique_ptr<VYKWeatherModel> model;
    return model;
}

constexpr qint64 kMaxTableBytes = 1024 * 1024;

}  // namespace

VYKWeatherModel& VYKWeatherModel::sharedModel()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<VYKWeatherModel>();
    return *slot;
}

void VYKWeatherModel::resetSharedModelForTesting()
{
    sharedSlot().reset();
}

void VYKWeatherModel::initWeather()
{
    sharedModel().sendRequest();
}

std::optional<QString> VYKWeatherModel::weather()
{
    return sharedModel().weatherText();
}

VYKWeatherModel::VYKWeatherModel() = default;

VYKWeatherModel::~VYKWeatherModel()
{
    weakFactory_.invalidateWeakPtrs();
}

std::optional<QString> VYKWeatherModel::cityCode(const QString& city)
{
    QFile file(kit::core::Paths::pathForResource(QStringLiteral("weather"), QStringLiteral("json")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QVariant table = QMXJSON::JSONValue(file.read(kMaxTableBytes));
    const QVariant code = table.toMap().value(city);
    // A code must be a non-empty text; one stored as a JSON number counts as missing.
    if (table.typeId() != QMetaType::QVariantMap || code.typeId() != QMetaType::QString || code.toString().isEmpty())
        return std::nullopt;
    return code.toString();
}

void VYKWeatherModel::sendRequest()
{
    // The old request ends first, even when no new one follows because the city is empty or
    // unlisted.
    if (request_)
        request_->cancle();
    const QString city = VYKLocationModel::location().value(QStringLiteral("city")).toString();
    if (city.isEmpty())
        return;
    // A city the table does not list has no weather to ask for.
    const std::optional<QString> code = cityCode(city);
    if (!code)
        return;
    // The code is percent-encoded, so a character such as "&" stays inside cityCode and adds no
    // parameter.
    const QString url = kit::core::Settings::shared().string(QStringLiteral("search.weatherBase"))
        + QString::fromLatin1(kServicePath).arg(QString::fromLatin1(QUrl::toPercentEncoding(*code)));
    request_ = QMXHTTPRequest::requestWithURL(url);
    request_->setRequestMethod(QStringLiteral("GET"));
    request_->setContentType(QStringLiteral("text/html"));
    request_->setFailureBlock([](QMXHTTPRequest*) { QMXUtil::showLog2(QStringLiteral("天气加载失败!")); });
    // The block keeps a weak pointer, so it does nothing once the model is gone.
    auto weak = weakFactory_.getWeakPtr();
    request_->setCompletionBlock([weak](QMXHTTPRequest* request) {
        auto* self = weak.get();
        if (!self)
            return;
        const std::optional<QString> text = request->responseString();
        // Only a JSON object is weather; anything else leaves the last one.
        if (!text || QMXJSON::JSONValue(*text).typeId() != QMetaType::QVariantMap) {
            QMXUtil::showLog2(QStringLiteral("天气加载失败!"));
            return;
        }
        // Stored before posting, so an observer that calls weatherText() on the sender finds the
        // same text it was handed.
        self->weather_ = *text;
        self->lastUpdataTime_ = kit::core::RunLoop::main().clock().now();
        kit::core::NotificationCenter::defaultCenter().post(QString::fromLatin1(kWeatherUpdataNotification), self,
                                                            {{"weather", *text}});
    });
    request_->start();
}
