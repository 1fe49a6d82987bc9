/*
 * Fetches the adverts, filters them and spreads the result to three places: picture names to user
 * defaults, activity adverts to memory, and both to the listener. initBannerAds() starts the
 * request and finished() handles its reply. Everything is stored before the listener is called, so
 * the listener and later calls of banners() agree. The stored names outlast the process, while the
 * activity adverts are empty until a reply arrives.
 */
#include "QMXMobileBank/Share/Model/QMXBannerAdsModel.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXMobileBank/QMXMobileBank/DataObject/MenuDO.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/UserDefaults.h"

namespace {
// Without a second argument only the type is tested; with one, the content must match too, so the
// number 1 does not match "1".
bool isText(const QVariant& v, const char* text = nullptr)
{
    return v.typeId() == QMetaType::QString && (!text || v.toString() == QLatin1String(text));
}
}  // namespace

QMXBannerAdsModel& QMXBannerAdsModel::sharedModel()
{
    static QMXBannerAdsModel* model = new QMXBannerAdsModel();
    return *model;
}

// The picture names in user defaults are left as they are, so banners() still answers them
// afterwards.
void QMXBannerAdsModel::reset()
{
    request_.reset();
    listener_ = nullptr;
    activities_.clear();
}

QStringList QMXBannerAdsModel::banners()
{
    QStringList out;
    for (const QVariant& v : kit::core::UserDefaults::standard().array(QString::fromLatin1(kDefaultsKey))) {
        if (isText(v))
            out << v.toString();
    }
    return out;
}

void QMXBannerAdsModel::initBannerAds()
{
    auto request = QMXHTTPRequest::requestWithURL(QMXShareUtil::getServerURL(QString::fromLatin1(kService)));
    request->setRequestMethod(QStringLiteral("POST"));
    request->setContentType(QStringLiteral("application/json"));
    // The completion block holds a weak pointer and does nothing if the model is gone by the time
    // the reply comes.
    auto self = weakFactory_.getWeakPtr();
    request->setCompletionBlock([self](QMXHTTPRequest* r) {
        if (auto* model = self.get())
            model->finished(r);
    });
    request->setFailureBlock([](QMXHTTPRequest* r) { QMXHTTPRequest::netFail(r); });
    request_ = std::move(request);
    request_->start();
}

void QMXBannerAdsModel::finished(QMXHTTPRequest* request)
{
    const QVariant parsed = QMXJSON::JSONValue(request->responseString().value_or(QString()));
    // A broken reply is no reason to forget the adverts we have.
    if (parsed.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap reply = parsed.toMap();
    if (!isText(reply.value(QStringLiteral("status")), "1"))
        return;
    const QVariant list = reply.value(QStringLiteral("result")).toMap().value(QStringLiteral("dataList"));
    QVariantList accepted;
    QVariantList activities;
    // When "dataList" is missing or not a list, the loop runs over nothing and the method goes on
    // with no adverts, instead of returning early as it does for a bad status.
    for (const QVariant& element : list.typeId() == QMetaType::QVariantList ? list.toList() : QVariantList()) {
        const QVariantMap advert = element.toMap();
        // An advert without a picture name cannot be shown.
        if (element.typeId() != QMetaType::QVariantMap || !isText(advert.value(QStringLiteral("FILE_ADDR"))))
            continue;
        accepted.append(advert);
        // Activity adverts go into both lists: types "01", "02", "01" give three accepted and one
        // activity. Choosing the banners among the accepted ones is left to MenuDO.
        if (isText(advert.value(QStringLiteral("ADVERT_TYPE")), "02"))
            activities.append(advert);
    }
    // The records of the adverts; this also announces the activity adverts.
    QVariantList stored;
    for (const auto& banner : MenuDO::arrayADsWithDicts(accepted).value_or(MenuList())) {
        if (banner->file_Addr())
            stored.append(*banner->file_Addr());
    }
    auto& defaults = kit::core::UserDefaults::standard();
    defaults.set(QString::fromLatin1(kDefaultsKey), stored);
    defaults.synchronize();
    activities_ = activities;
    if (listener_) {
        // The call goes through a copy, so a listener that replaces or clears itself does not
        // destroy the function while it is running.
        const Listener listener = listener_;
        listener(banners(), activities_);
    }
}
