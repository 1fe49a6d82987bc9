/*
 * Turns a reply into the status, message text, total and list of message records that a list
 * screen reads. Parts missing from the reply become empty maps or strings, so the steps run on
 * without separate checks.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXQueryInformationDO.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXInformationDO.h"

void QMXQueryInformationDO::initWithDict(const QVariant& reply)
{
    QMXResponseListDO::initWithDict(reply);
    const QVariantMap dict = reply.toMap();
    const auto textOf = [](const QVariant& v) { return v.typeId() == QMetaType::QString ? v.toString() : QString(); };
    setStrCode(textOf(dict.value(QStringLiteral("status"))));
    setStrMassage(textOf(dict.value(QStringLiteral("message"))));
    const QVariantMap result = dict.value(QStringLiteral("result")).toMap();
    setTotalNumber(integerValue(result.value(QStringLiteral("page")).toMap().value(QStringLiteral("TotalNum"))));
    QVariantList messages;
    const QVariant found = result.value(QStringLiteral("bankMsg"));
    // A lone message may come as a map instead of a list; it is wrapped so that both forms share
    // the loop. Anything else leaves the list empty.
    if (found.typeId() == QMetaType::QVariantList)
        messages = found.toList();
    else if (found.typeId() == QMetaType::QVariantMap)
        messages.append(found);
    QVariantList rows;
    for (const QVariant& element : messages) {
        // Elements that are not maps are skipped, so the row count can be below the total.
        if (element.typeId() == QMetaType::QVariantMap)
            rows.append(QVariant::fromValue(QMXInformationDO::fromRow(element.toMap())));
    }
    setArrayOfResult(rows);
}
