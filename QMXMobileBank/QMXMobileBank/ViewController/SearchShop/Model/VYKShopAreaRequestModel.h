#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/DataObject/VYKShopAreaDO.h"
#include "kit/core/WeakPtr.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

class QMXHTTPRequest;

// The merchant search's area list, loaded from the XML service
// "common/public.do?action=act020&areaType=0" and announced by
// "ShopAreaUpdataNotification" (sender the model). Main thread only.
class VYKShopAreaRequestModel {
public:
    static constexpr const char* kShopAreaUpdataNotification = "ShopAreaUpdataNotification";
    static constexpr const char* kServicePath = "common/public.do?action=act020&areaType=0";

    static VYKShopAreaRequestModel& sharedModel();
    static void initArea();
    // The areas; none before the first reply.
    static const std::optional<std::vector<VYKShopAreaDO>>& areas();

    VYKShopAreaRequestModel();
    ~VYKShopAreaRequestModel();
    VYKShopAreaRequestModel(const VYKShopAreaRequestModel&) = delete;
    VYKShopAreaRequestModel& operator=(const VYKShopAreaRequestModel&) = delete;

    // Asks for the list unless it holds an area already.
    void initAreaOfModel();
    void sendRequest();
    // The areas of an XML reply; empty for anything that is not the list.
    static std::vector<VYKShopAreaDO> parserData(const QByteArray& reply);

    const std::optional<std::vector<VYKShopAreaDO>>& areaList() const { return areas_; }
    const std::optional<double>& lastUpdataTime() const { return lastUpdataTime_; }

    static void resetSharedModelForTesting();

private:
    std::optional<std::vector<VYKShopAreaDO>> areas_;
    std::optional<double> lastUpdataTime_;
    std::unique_ptr<QMXHTTPRequest> request_;
    kit::core::WeakPtrFactory<VYKShopAreaRequestModel> weakFactory_{this};
};
