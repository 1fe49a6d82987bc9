/*
 * Keeps one shared model that requests the branch areas and turns the reply into a tree of
 * provinces, cities and counties. Requests and the stored tree are left to list_, which is given
 * parserData() to read a reply. The static functions work on the shared instance and create it on
 * first use.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/Model/VYKBranchAreaRequestModel.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/Additions/QMXXMLAdditions.h"

namespace {

// The owning pointer sits in a function of its own so that sharedModel() can fill it and the test
// reset can empty it.
std::unique_ptr<VYKBranchAreaRequestModel>& sharedSlot()
{
    static std::unique_ptr<VYKBranchAreaRequestModel> model;
    return model;
}

// A reply's text field; none for anything else (numbers become their text).
std::optional<QString> textOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
        return v.toString();
    return std::nullopt;
}

// A missing id stays none, while a missing name becomes empty text, because nameCNString is not
// optional.
VYKAreaDO node(const QVariantMap& entry, const char* idKey, const char* nameKey)
{
    VYKAreaDO area;
    area.idString = textOf(entry.value(QString::fromLatin1(idKey)));
    area.nameCNString = textOf(entry.value(QString::fromLatin1(nameKey))).value_or(QString());
    return area;
}

}  // namespace

VYKBranchAreaRequestModel& VYKBranchAreaRequestModel::sharedModel()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<VYKBranchAreaRequestModel>();
    return *slot;
}

void VYKBranchAreaRequestModel::resetSharedModelForTesting()
{
    // References obtained from sharedModel() dangle after this; the next call makes a fresh model.
    sharedSlot().reset();
}

void VYKBranchAreaRequestModel::initArea()
{
    sharedModel().initAreaOfModel();
}

const std::optional<std::vector<VYKAreaDO>>& VYKBranchAreaRequestModel::areas()
{
    return sharedModel().areaTree();
}

VYKBranchAreaRequestModel::VYKBranchAreaRequestModel()
    : list_(kServicePath, nullptr, kBranchAreaUpdataNotification, &VYKBranchAreaRequestModel::parserData, this)
{
}

VYKBranchAreaRequestModel::~VYKBranchAreaRequestModel() = default;

void VYKBranchAreaRequestModel::initAreaOfModel()
{
    list_.initArea();
}

void VYKBranchAreaRequestModel::sendRequest()
{
    list_.sendRequest();
}

// Walks three nested levels; the top list is under "dataList" and the two below are both under
// "List". Entries that are not maps are skipped at each level, and reply order is kept.
std::vector<VYKAreaDO> VYKBranchAreaRequestModel::parserData(const QByteArray& reply)
{
    std::vector<VYKAreaDO> provinces;
    const QVariantMap result = QMXJSON::JSONValue(QString::fromUtf8(reply)).toMap().value("result").toMap();
    for (const QVariant& p : QMXXMLAdditions::arrayForKey(result, QStringLiteral("dataList"))) {
        if (p.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap provinceEntry = p.toMap();
        VYKAreaDO province = node(provinceEntry, "PROV_ID", "PROV_NAME");
        for (const QVariant& c : QMXXMLAdditions::arrayForKey(provinceEntry, QStringLiteral("List"))) {
            if (c.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap cityEntry = c.toMap();
            VYKAreaDO city = node(cityEntry, "CITY_ID", "CITY_NAME");
            // Each city starts with the made-up entry for the whole city, even when it has no
            // counties. A city with two counties therefore gets three sub-areas, and its first
            // real county is at index 1.
            VYKAreaDO all;
            all.nameCNString = QString::fromUtf8(VYKAreaDO::kAllCountiesName);
            // An empty text is still a value, unlike none. Areas made by node() leave this field
            // none, and this entry has no id, so the two kinds can be told apart.
            all.nameENString = QString();
            city.subAreas.push_back(std::move(all));
            for (const QVariant& t : QMXXMLAdditions::arrayForKey(cityEntry, QStringLiteral("List")))
                if (t.typeId() == QMetaType::QVariantMap)
                    city.subAreas.push_back(node(t.toMap(), "TOWN_ID", "TOWN_NAME"));
            // The city is moved into its province after its counties are filled in, as the
            // province is moved into the result after its cities.
            province.subAreas.push_back(std::move(city));
        }
        provinces.push_back(std::move(province));
    }
    return provinces;
}
