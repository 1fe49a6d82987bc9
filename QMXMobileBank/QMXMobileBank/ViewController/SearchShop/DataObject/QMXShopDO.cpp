/*
 * Copies the child elements of one merchant node into optional text fields, keeping a missing
 * element apart from an empty one. Readers of the fields therefore have to handle both cases.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/DataObject/QMXShopDO.h"

#include "QMXLibrary/Additions/QMXXMLAdditions.h"

namespace {

// The element's text; none when the element is absent, "" when it has no text.
std::optional<QString> elementText(const QVariantMap& node, const char* name)
{
    // The lookup comes before the conversion because value() on a missing key would look the same
    // as an empty element.
    const auto it = node.constFind(QString::fromLatin1(name));
    if (it == node.constEnd())
        return std::nullopt;
    const QVariant value = QMXXMLAdditions::objectForXMLNode(it->toMap());
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

}  // namespace

QMXShopDO QMXShopDO::fromBusinessNode(const QVariantMap& node)
{
    // shopId has no source element here and stays none. Two names differ from their elements:
    // "address" fills shopAddress and "businessType" fills shopType.
    QMXShopDO s;
    s.businessId = elementText(node, "businessId");
    s.businessName = elementText(node, "businessName");
    s.shopName = elementText(node, "shopName");
    s.shopAddress = elementText(node, "address");
    s.shopType = elementText(node, "businessType");
    s.phone = elementText(node, "phone");
    s.detail = elementText(node, "detail");
    s.rewardDetail = elementText(node, "rewardDetail");
    s.imgUrl = elementText(node, "imgUrl");
    s.distance = elementText(node, "distance");
    s.activity = elementText(node, "activity");
    s.period = elementText(node, "period");
    s.posX = elementText(node, "posX");
    s.posY = elementText(node, "posY");
    return s;
}
