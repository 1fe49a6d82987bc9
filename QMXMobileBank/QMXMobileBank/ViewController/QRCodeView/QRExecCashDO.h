#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>

// One cash order as a bank page hands it over: the code content that the QR
// picture carries (and that voiding sends), the amount, the two dates and the
// order's status (1 to 6).
class QRExecCashDO : public QMXObject {
public:
    // From the page's object: "content", "amount", "effective", "createDate"
    // and "status" (a number or a numeric text; anything else is 0).
    static QRExecCashDO fromPageObject(const QVariantMap& page);

    const QString& strCashID() const { return strCashID_; }
    void setStrCashID(const QString& v) { strCashID_ = v; }
    const QString& strCashSum() const { return strCashSum_; }
    void setStrCashSum(const QString& v) { strCashSum_ = v; }
    const QString& strCashValidDate() const { return strCashValidDate_; }
    void setStrCashValidDate(const QString& v) { strCashValidDate_ = v; }
    const QString& strCashCreateDate() const { return strCashCreateDate_; }
    void setStrCashCreateDate(const QString& v) { strCashCreateDate_ = v; }
    std::int32_t cashStatus() const { return cashStatus_; }
    void setCashStatus(std::int32_t v) { cashStatus_ = v; }

    QVariantMap toDict() const override;

private:
    QString strCashID_;
    QString strCashSum_;
    QString strCashValidDate_;
    QString strCashCreateDate_;
    std::int32_t cashStatus_ = 0;
};
