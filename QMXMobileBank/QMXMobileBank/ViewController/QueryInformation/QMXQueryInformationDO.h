#pragma once

#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXResponseListDO.h"

// One page of a bank-message list: "status", "message", the type's total
// from "result" -> "page" -> "TotalNum" and one QMXInformationDO per element
// of "result" -> "bankMsg" (a single object counts as one message).
class QMXQueryInformationDO : public QMXResponseListDO {
public:
    static QString dataType() { return QStringLiteral("json"); }
    void initWithDict(const QVariant& reply) override;
};
