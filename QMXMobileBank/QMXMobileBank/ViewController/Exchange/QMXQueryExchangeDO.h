#pragma once

#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXResponseListDO.h"

// The exchange-rate board's reply for the list model: "status" and one
// QMXExchangeDO per row of "result" -> "rate"; the rates' date from the
// first row. The reply states no total, so one page holds the whole board.
class QMXQueryExchangeDO : public QMXResponseListDO {
public:
    static QString dataType() { return QStringLiteral("json"); }
    void initWithDict(const QVariant& reply) override;

    const QString& lasUpdataTime() const { return lasUpdataTime_; }

private:
    QString lasUpdataTime_;
};
