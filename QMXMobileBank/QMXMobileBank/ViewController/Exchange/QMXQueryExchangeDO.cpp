/*
 * Converts the board's reply into a status code and a list of QMXExchangeDO values for the list
 * model. A reply of the wrong shape gives an empty code or an empty list, because toMap() on
 * another type returns an empty map.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXQueryExchangeDO.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeDO.h"

void QMXQueryExchangeDO::initWithDict(const QVariant& reply)
{
    QMXResponseListDO::initWithDict(reply);
    const QVariantMap dict = reply.toMap();
    const QVariant status = dict.value(QStringLiteral("status"));
    // A text "1" is success; a number or anything else is not.
    setStrCode(status.typeId() == QMetaType::QString ? status.toString() : QString());
    QVariantList rows;
    const QVariant rates = dict.value(QStringLiteral("result")).toMap().value(QStringLiteral("rate"));
    if (rates.typeId() == QMetaType::QVariantList) {
        for (const QVariant& element : rates.toList()) {
            // Elements that are not maps are dropped: a list of map, number, map gives two rows.
            if (element.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap row = element.toMap();
            // Takes the first non-empty "RateDate", so a first row without a date does not end the
            // search.
            if (lasUpdataTime_.isEmpty())
                lasUpdataTime_ = row.value(QStringLiteral("RateDate")).toString();
            rows.append(QVariant::fromValue(QMXExchangeDO::fromRow(row)));
        }
    }
    setArrayOfResult(rows);
}
