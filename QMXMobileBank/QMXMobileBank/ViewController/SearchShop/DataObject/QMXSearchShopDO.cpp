/*
 * Turns a parsed merchant reply into a total, two status texts and a list of shop rows. The base
 * class handles the reply first, and a reply that is not a map stops there with no rows set here.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/DataObject/QMXSearchShopDO.h"

#include "QMXLibrary/Additions/QMXXMLAdditions.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/DataObject/QMXShopDO.h"

namespace {
// A missing element becomes an empty map and a non-text value becomes an empty string, so callers
// need no checks.
QString textOf(const QVariantMap& root, const char* name)
{
    const QVariant v = QMXXMLAdditions::objectForXMLNode(root.value(QString::fromLatin1(name)).toMap());
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}
}  // namespace

void QMXSearchShopDO::initWithDict(const QVariant& reply)
{
    QMXResponseListDO::initWithDict(reply);
    if (reply.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap root = reply.toMap();
    setTotalNumber(integerValue(textOf(root, "totalCount")));
    setStrCode(textOf(root, "status"));
    setStrMassage(textOf(root, "message"));
    QVariantList rows;
    const QVariantMap list = root.value(QStringLiteral("businessList")).toMap();
    // Entries that are not maps are skipped, so the rows can be fewer than the elements.
    for (const QVariant& business : QMXXMLAdditions::arrayForKey(list, QStringLiteral("business")))
        if (business.typeId() == QMetaType::QVariantMap)
            rows << QVariant::fromValue(QMXShopDO::fromBusinessNode(business.toMap()));
    setArrayOfResult(rows);
}
