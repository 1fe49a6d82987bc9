#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"

#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

// The home screen's adverts from "common/bankBanner.do": the banner adverts'
// picture names ("FILE_ADDR" of "ADVERT_TYPE" "01") are kept in user defaults
// under "bannerAds", the activity adverts ("02") of the last reply in memory
// and announced ("ActivitiesNSNotificationCenter", MenuDO). A reply that is not a JSON object, or whose status is not "1", keeps the
// last good list. One shared model; the home screen listens.
class QMXBannerAdsModel {
public:
    static constexpr const char* kService = "common/bankBanner.do";
    static constexpr const char* kDefaultsKey = "bannerAds";

    // After a successful reply: the banners stored and the activity adverts.
    using Listener = std::function<void(const QStringList& banners, const QVariantList& activities)>;

    static QMXBannerAdsModel& sharedModel();

    // Asks for the adverts, replacing a running request.
    void initBannerAds();
    // The stored banner list (texts only; none when absent).
    static QStringList banners();
    const QVariantList& activities() const { return activities_; }
    void setListener(Listener listener) { listener_ = std::move(listener); }
    QMXHTTPRequest* request() const { return request_.get(); }
    // Ends the running request and forgets the listener (tests).
    void reset();

private:
    QMXBannerAdsModel() = default;
    void finished(QMXHTTPRequest* request);

    std::unique_ptr<QMXHTTPRequest> request_;
    QVariantList activities_;
    Listener listener_;
    kit::core::WeakPtrFactory<QMXBannerAdsModel> weakFactory_{this};
};
