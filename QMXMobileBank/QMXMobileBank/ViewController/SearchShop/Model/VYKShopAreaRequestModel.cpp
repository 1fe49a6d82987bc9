/*
 * Loads the merchant areas and turns the XML reply into a two-level tree of areas and sub-areas.
 * The static initArea and areas work on one shared instance, created on first use, which hands
 * loading and storage to its list_ member. That member is given parserData as its parser and this
 * object as the sender of its notification.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/Model/VYKShopAreaRequestModel.h"

#include "QMXLibrary/Additions/QMXXMLAdditions.h"
#include "QMXLibrary/Additions/QMXXMLParser.h"

namespace {

std::unique_ptr<VYKShopAreaRequestModel>& sharedSlot()
{
    static std::unique_ptr<VYKShopAreaRequestModel> model;
    return model;
}

// The text of a child element; "" when it is absent or holds no text.
QString textOf(const QVariantMap& node, const char* name)
{
    const QVariant value = QMXXMLAdditions::objectForXMLNode(node.value(QString::fromLatin1(name)).toMap());
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// The elements of that name under a list element, in order.
QVariantList entries(const QVariantMap& node, const char* list, const char* entry)
{
    return QMXXMLAdditions::arrayForKey(node.value(QString::fromLatin1(list)).toMap(), QString::fromLatin1(entry));
}

}  // namespace

VYKShopAreaRequestModel& VYKShopAreaRequestModel::sharedModel()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<VYKShopAreaRequestModel>();
    return *slot;
}

// References obtained earlier from sharedModel() or areas() dangle after this, and the next call
// creates a new model.
void VYKShopAreaRequestModel::resetSharedModelForTesting()
{
    sharedSlot().reset();
}

void VYKShopAreaRequestModel::initArea()
{
    sharedModel().initAreaOfModel();
}

const std::optional<std::vector<VYKShopAreaDO>>& VYKShopAreaRequestModel::areas()
{
    return sharedModel().areaList();
}

VYKShopAreaRequestModel::VYKShopAreaRequestModel()
    : list_(kServicePath, "text/xml", kShopAreaUpdataNotification, &VYKShopAreaRequestModel::parserData, this)
{
}

VYKShopAreaRequestModel::~VYKShopAreaRequestModel() = default;

void VYKShopAreaRequestModel::initAreaOfModel()
{
    list_.initArea();
}

void VYKShopAreaRequestModel::sendRequest()
{
    list_.sendRequest();
}

std::vector<VYKShopAreaDO> VYKShopAreaRequestModel::parserData(const QByteArray& reply)
{
    QMXXMLParser parser(reply);
    // Siblings of the same name are collected as array items, which is what lets entries() return
    // several areas instead of one.
    parser.setTreatDuplicateKeysAsArrayItems(true);
    // Unparsable input and a list without areas both give an empty vector, so the result alone
    // does not tell them apart.
    if (!parser.parse())
        return {};
    const QVariantMap root = parser.rootObject().toMap();
    std::vector<VYKShopAreaDO> areas;
    for (const QVariant& a : entries(root, "fstAreaList", "fstArea")) {
        const QVariantMap node = a.toMap();
        VYKShopAreaDO area;
        area.nameCNString = textOf(node, "fstAreaNameCn");
        area.nameENString = textOf(node, "fstAreaNameEn");
        area.idString = textOf(node, "fstAreaId");
        // Index 0 of the sub-areas is this added entry, with no id and no English name. An area
        // with 2 "secArea" elements thus has 3 sub-areas, the reply's own starting at index 1.
        VYKShopAreaDO all;
        all.nameCNString = QString::fromUtf8(VYKShopAreaDO::kAllDistrictsName);
        area.subAreas.push_back(std::move(all));
        for (const QVariant& s : entries(node, "secAreaList", "secArea")) {
            const QVariantMap subNode = s.toMap();
            VYKShopAreaDO sub;
            sub.nameCNString = textOf(subNode, "secAreaNameCn");
            sub.nameENString = textOf(subNode, "secAreaNameEn");
            // Sub-areas are identified by their English name, while areas use a separate id
            // element.
            sub.idString = sub.nameENString;
            area.subAreas.push_back(std::move(sub));
        }
        areas.push_back(std::move(area));
    }
    return areas;
}
