#pragma once

#include <QString>
#include <QVariantMap>

// One SKU entry of a product, as the shop pages describe it.
class skuListMenu {
public:
    // Each text from the key of the same name; a number becomes its text,
    // anything else "".
    static skuListMenu initWithDict(const QVariantMap& dict);

    QString attributes;
    QString dataSource;
    QString markPrice;
    QString productId;
    QString skuId;
    QString skuPhoto;
    QString skuStatus;
    QString stock;
};
