#pragma once

#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXResponseListDO.h"

// The reply of "common/branchSearch.do": "status", "message",
// "result" -> "page" -> "totalCount" and the rows of "result" -> "dataList"
// (one QMXBranchDO each, in reply order; a single object is one row).
class QMXSearchBranchDO : public QMXResponseListDO {
public:
    static QString dataType() { return QStringLiteral("json"); }
    void initWithDict(const QVariant& reply) override;
};
