#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QString>
#include <QVariantMap>

// A second exchange-rate record that the board does not use: a key that is
// present sets its field to a fixed text ("0.23" for "Kind", "0.22" for the
// others); the dictionary's values are not read.
class ExChangeDO : public QMXObject {
public:
    ExChangeDO() = default;
    static ExChangeDO initWithDic(const QVariantMap& dict);

    const QString& strCCY() const { return strCCY_; }
    const QString& strChinaName() const { return strChinaName_; }
    const QString& strEFFECTIVE_DATE() const { return strEFFECTIVE_DATE_; }
    const QString& strCCY_RATE() const { return strCCY_RATE_; }
    const QString& strBUY_RATE() const { return strBUY_RATE_; }
    const QString& strNOTES_BUY_RATE() const { return strNOTES_BUY_RATE_; }
    const QString& strSELL_RATE() const { return strSELL_RATE_; }
    const QString& strCENTRAL_BANK_RATE() const { return strCENTRAL_BANK_RATE_; }
    const QString& strUPDATE_TIME() const { return strUPDATE_TIME_; }

    QVariantMap toDict() const override;

private:
    QString strCCY_;
    QString strChinaName_;
    QString strEFFECTIVE_DATE_;
    QString strCCY_RATE_;
    QString strBUY_RATE_;
    QString strNOTES_BUY_RATE_;
    QString strSELL_RATE_;
    QString strCENTRAL_BANK_RATE_;
    QString strUPDATE_TIME_;
};
