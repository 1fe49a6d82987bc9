/*
 * Copies a product's SKU dictionary into eight text fields, reading each one through textOf.
 */
#include "QMXMobileBank/QMXMobileBank/View/ShoppingCart/skuListMenu.h"

namespace {
// A missing key gives an invalid QVariant, so it ends in the default branch together with null,
// bool and list values. The result is an empty string, which a reader cannot tell from an empty
// text.
QString textOf(const QVariantMap& dict, const char* key)
{
    const QVariant v = dict.value(QLatin1String(key));
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toString();
    default:
        return {};
    }
}
}  // namespace

skuListMenu skuListMenu::initWithDict(const QVariantMap& dict)
{
    skuListMenu m;
    m.attributes = textOf(dict, "attributes");
    m.dataSource = textOf(dict, "dataSource");
    m.markPrice = textOf(dict, "markPrice");
    m.productId = textOf(dict, "productId");
    m.skuId = textOf(dict, "skuId");
    m.skuPhoto = textOf(dict, "skuPhoto");
    m.skuStatus = textOf(dict, "skuStatus");
    m.stock = textOf(dict, "stock");
    return m;
}
