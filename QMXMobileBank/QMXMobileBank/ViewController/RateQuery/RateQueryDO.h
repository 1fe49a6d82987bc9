#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QString>
#include <QVariantMap>

// One row of the deposit or loan rate table: the kind, its basis, the
// annual rate in percent and the date the rates were last updated.
class RateQueryDO : public QMXObject {
public:
    RateQueryDO() = default;
    // Missing or empty values (and values that are not texts) read as "".
    static RateQueryDO initWithDict(const QVariantMap& row);

    const QString& updateDate() const { return updateDate_; }
    void setUpdateDate(const QString& v) { updateDate_ = v; }
    const QString& storageName() const { return storageName_; }
    void setStorageName(const QString& v) { storageName_ = v; }
    const QString& intBasis() const { return intBasis_; }
    void setIntBasis(const QString& v) { intBasis_ = v; }
    const QString& korrRate() const { return korrRate_; }
    void setKorrRate(const QString& v) { korrRate_ = v; }

    QVariantMap toDict() const override;

private:
    QString updateDate_;
    QString storageName_;
    QString intBasis_;
    QString korrRate_;
};
