/*
 * Turns the branch search reply into a total, two texts and a list of branch objects. The base
 * class reads the reply first.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/DataObject/QMXSearchBranchDO.h"

#include "QMXLibrary/Additions/QMXXMLAdditions.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/DataObject/QMXBranchDO.h"

void QMXSearchBranchDO::initWithDict(const QVariant& reply)
{
    QMXResponseListDO::initWithDict(reply);
    // A reply that is no map leaves the fields below untouched here.
    if (reply.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap dict = reply.toMap();
    const QVariantMap result = dict.value("result").toMap();
    setTotalNumber(integerValue(result.value("page").toMap().value("totalCount")));
    const QVariant status = dict.value("status");
    // A status sent as a number counts as missing and is stored as empty text.
    setStrCode(status.typeId() == QMetaType::QString ? status.toString() : QString());
    const QVariant message = dict.value("message");
    setStrMassage(message.typeId() == QMetaType::QString ? message.toString() : QString());
    QVariantList rows;
    for (const QVariant& row : QMXXMLAdditions::arrayForKey(result, QStringLiteral("dataList")))
        if (row.typeId() == QMetaType::QVariantMap)
            rows << QVariant::fromValue(QMXBranchDO::fromRow(row.toMap()));
    setArrayOfResult(rows);
}
