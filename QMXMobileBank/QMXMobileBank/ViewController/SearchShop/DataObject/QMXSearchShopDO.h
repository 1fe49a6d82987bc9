#pragma once

#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXResponseListDO.h"

// The XML reply of the merchant queries: "status", "message", "totalCount"
// and one QMXShopDO per "business" of "businessList".
class QMXSearchShopDO : public QMXResponseListDO {
public:
    static QString dataType() { return QStringLiteral("xml"); }
    void initWithDict(const QVariant& reply) override;
};
