#pragma once

#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXResponseListDO.h"

// A JSON list of shops of a region: one BankShopDO per entry of "rows".
class SearchShopDO : public QMXResponseListDO {
public:
    void initWithDict(const QVariant& reply) override;
    // The rows under `key` of a reply as BankShopDO values, in order.
    static QVariantList shopRows(const QVariant& reply, const QString& key);
};
