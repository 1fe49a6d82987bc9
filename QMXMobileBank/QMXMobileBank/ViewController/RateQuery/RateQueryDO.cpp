/*
 * Turns one row of the rate reply into four texts, and those texts into a dictionary.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/RateQuery/RateQueryDO.h"

RateQueryDO RateQueryDO::initWithDict(const QVariantMap& row)
{
    RateQueryDO d;
    d.updateDate_ = getValue(row.value(QStringLiteral("updateDate")));
    d.storageName_ = getValue(row.value(QStringLiteral("storageName")));
    d.intBasis_ = getValue(row.value(QStringLiteral("intBasis")));
    d.korrRate_ = getValue(row.value(QStringLiteral("korrRate")));
    return d;
}

QVariantMap RateQueryDO::toDict() const
{
    QVariantMap dict;
    // These keys start with an underscore and the reply's do not, so initWithDict() cannot read
    // back what toDict() writes.
    putField(dict, QStringLiteral("_updateDate"), updateDate_);
    putField(dict, QStringLiteral("_storageName"), storageName_);
    putField(dict, QStringLiteral("_intBasis"), intBasis_);
    putField(dict, QStringLiteral("_korrRate"), korrRate_);
    return dict;
}
