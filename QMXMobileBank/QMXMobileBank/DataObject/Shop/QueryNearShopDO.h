#pragma once

#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXResponseListDO.h"

// A JSON list of shops near a position: one BankShopDO per entry of "LIST".
class QueryNearShopDO : public QMXResponseListDO {
public:
    void initWithDict(const QVariant& reply) override;
};
