#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/DataObject/VYKShopAreaDO.h"
#include "QMXMobileBank/Share/Model/VYKAreaListRequest.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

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

    const std::optional<std::vector<VYKShopAreaDO>>& areaList() const { return list_.areas(); }
    const std::optional<double>& lastUpdataTime() const { return list_.lastUpdataTime(); }

    static void resetSharedModelForTesting();

private:
    VYKAreaListRequest<VYKShopAreaDO> list_;
};
