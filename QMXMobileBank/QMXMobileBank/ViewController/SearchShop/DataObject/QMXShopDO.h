#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>

// One preferential merchant: a row of the merchant list and the subject of
// the merchant detail. Every field is none until the reply sets it.
class QMXShopDO {
public:
    // A "business" element of the reply (the XML reader's node dictionary).
    static QMXShopDO fromBusinessNode(const QVariantMap& node);

    std::optional<QString> businessId;
    std::optional<QString> businessName;
    std::optional<QString> shopId;
    std::optional<QString> shopName;
    std::optional<QString> shopAddress;
    std::optional<QString> shopType;
    std::optional<QString> phone;
    std::optional<QString> detail;
    std::optional<QString> rewardDetail;
    std::optional<QString> imgUrl;
    std::optional<QString> distance;
    std::optional<QString> activity;
    std::optional<QString> period;
    std::optional<QString> posX;
    std::optional<QString> posY;
};

Q_DECLARE_METATYPE(QMXShopDO)
